; Test format "command_bits": each token is led by a command byte whose top
; three bits say what it is and whose low five bits n say how long:
;   000nnnnn  literal: n+1 bytes follow (1-32)
;   001nnnnn  byte run: one byte follows, written n+3 times (3-34)
;   010nnnnn  near copy: one byte f follows; n+3 bytes of earlier output
;             from 256-f bytes back (f = 0 reaches 256 back)
;   011nnnnn  far copy: two bytes follow, low byte first, the distance back
;             taken from 65536 (X plus the field); n+3 bytes
;   100nnnnn  zero fill: n+1 zero bytes, nothing follows
;   101nnnnn  word run: two bytes follow, written as a pair n+2 times
;   110nnnnn  $FF fill: n+1 bytes of $FF, nothing follows
;   111nnnnn  end
.p816
.a8
.i16

cell_ctrl = $30
cell_value = $32
cell_dest = $34
cell_read = $36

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
        beq byte_run
        cmp #$40
        beq near_copy
        cmp #$60
        beq far_copy
        cmp #$80
        beq zero_fill
        cmp #$A0
        beq word_run_far
        cmp #$C0
        beq ff_fill
        rts

byte_run:
        lda a:$0001,y
        sta cell_value
        iny
        iny
        phy
        lda cell_ctrl
        and #$1F
        tay
        iny
        iny
        iny
        bra fill_loop

zero_fill:
        lda #$00
        bra short_fill
ff_fill:
        lda #$FF
short_fill:
        sta cell_value
        iny
        phy
        lda cell_ctrl
        and #$1F
        tay
        iny
fill_loop:
        lda cell_value
        sta f:$000000,x
        inx
        dey
        bne fill_loop
        ply
        next_token

word_run_far:
        bra word_run

literal:
        iny
literal_loop:
        lda a:$0000,y
        sta f:$000000,x
        inx
        iny
        lda cell_ctrl
        beq literal_end
        dec a
        sta cell_ctrl
        bra literal_loop
literal_end:
        next_token

; The copies add their field to X with the carry clear; a shift of zero
; clears it.
near_copy:
        lda #$00
        asl a
        lda #$FF                ; the field's high byte
        xba
        lda a:$0001,y
        iny
        iny
        bra copy_from

far_copy:
        lda #$00
        asl a
        rep #$20
.a16
        lda a:$0001,y
        iny
        iny
        iny
.a8
copy_from:
        rep #$20
.a16
        sty cell_read
        stx cell_dest
        adc cell_dest
        tay
        tyx
        sep #$20
.a8
        lda cell_ctrl
        and #$1F
        tay
        iny
        iny
        iny
copy_loop:
        lda f:$000000,x
        inx
        phx
        ldx cell_dest
        sta f:$000000,x
        inx
        stx cell_dest
        plx
        dey
        bne copy_loop
        ldx cell_dest
        ldy cell_read
        next_token

word_run:
        rep #$20
.a16
        lda a:$0001,y
        sta cell_value
        sep #$20
.a8
        iny
        iny
        iny
        phy
        lda cell_ctrl
        and #$1F
        tay
        iny
        iny
        rep #$20
.a16
word_loop:
        lda cell_value
        sta f:$000000,x
        inx
        inx
        dey
        bne word_loop
        sep #$20
.a8
        ply
        next_token
