; Test format "long_form": a command byte c, kind in its top three bits and
; length n in the low five; for a fill or a copy n = 0 is the long form,
; whose length is a word (low byte first) after the token's operand:
;   $00        end
;   000nnnnn   literal: n bytes follow
;   001nnnnn   fill: a byte v follows, written n times
;   010nnnnn   rising fill: a byte v follows; v, v+1, v+2 ... wrapping
;   011nnnnn   copy: a word p follows, an output position; the bytes from p up
;   100nnnnn   backward copy: a word p follows; the bytes from p down
;   $A0-$FF    end as well
.p816
.a8
.i16

cell_ctrl = $50
cell_step = $52
cell_value = $54
cell_count = $56
cell_src = $58
cell_dest = $5A
cell_read = $5C

.macro  next_token
        .byte $4C
        .word .loword(main)
.endmacro

entry:
        plb
        ldx #$0000
        lda #$00
        xba
main:
        lda a:$0000,y
        sta cell_ctrl
        and #$E0
        beq literal
        cmp #$20
        beq flat_fill
        cmp #$40
        beq rising_fill
        cmp #$60
        beq copy
        cmp #$80
        beq copy
done:
        rts

literal:
        lda cell_ctrl
        beq done
        iny
literal_loop:
        lda a:$0000,y
        sta f:$000000,x
        inx
        iny
        lda cell_ctrl
        dec a
        sta cell_ctrl
        bne literal_loop
        next_token

flat_fill:
        lda #$00
        bra fill
rising_fill:
        lda #$01
fill:
        sta cell_step
        lda a:$0001,y
        sta cell_value
        lda cell_ctrl
        and #$1F
        sta cell_count
        bne fill_counted
        rep #$20
.a16
        lda a:$0002,y
        sta cell_count
        sep #$20
.a8
        iny
        iny
fill_counted:
        iny
        iny
        phy
        ldy cell_count
        lda #$00
        asl a                   ; carry clear: each byte is the last plus the step alone
        lda cell_value
fill_loop:
        sta f:$000000,x
        inx
        adc cell_step
        dey
        bne fill_loop
        ply
        next_token

copy:
        rep #$20
.a16
        lda a:$0001,y
        sta cell_src
        sep #$20
.a8
        lda cell_ctrl
        and #$1F
        sta cell_count
        bne copy_counted
        rep #$20
.a16
        lda a:$0003,y
        sta cell_count
        sep #$20
.a8
        iny
        iny
copy_counted:
        iny
        iny
        iny
        sty cell_read
        lda cell_ctrl
        and #$E0
        cmp #$80
        beq backward
        stx cell_dest
        ldy cell_src
        tyx
        ldy cell_count
forward_loop:
        lda f:$000000,x
        inx
        phx
        ldx cell_dest
        sta f:$000000,x
        inx
        stx cell_dest
        plx
        dey
        bne forward_loop
        ldx cell_dest
        ldy cell_read
        next_token

; There is no DEX: the place read travels down in Y and reaches X by TYX,
; the count waiting in the push cell meanwhile.
backward:
        ldy cell_count
backward_loop:
        stx cell_dest
        phy
        ldy cell_src
        tyx
        lda f:$000000,x
        dey
        sty cell_src
        ldx cell_dest
        sta f:$000000,x
        inx
        ply
        dey
        bne backward_loop
        ldy cell_read
        next_token
