; A second stream format for the encoder's tests, in the shape of the
; game's routine (Y and the data bank on the stream, output through X, every
; JMP back to the loop seven bytes past the entry) but laid out otherwise
; than the stand-in's:
;   $00-$3F  literal: c bytes follow (0 is a token that does nothing)
;   $40-$7F  copy of c & $3F bytes of earlier output; two bytes follow, high
;            byte first: the distance back, negated, less one
;   $80-$BF  zero fill: c & $3F zero bytes, nothing follows
;   $C0-$FE  byte run: one byte follows, written c & $3F times
;   $FF      end
; Lengths are bytes, not pairs; the copy's carry is set by the compare that
; chose it, so the routine adds one more.
.p816
.a8
.i16

cell_ctrl = $20
cell_value = $22
cell_dest = $24
cell_read = $26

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
        cmp #$FF
        beq done
        sta cell_ctrl
        and #$C0
        beq literal
        cmp #$40
        beq copy
        cmp #$80
        beq zero_fill

run:
        lda a:$0001,y
        sta cell_value
        iny
        iny
        phy
        lda cell_ctrl
        and #$3F
        beq run_end
        tay
run_loop:
        lda cell_value
        sta f:$000000,x
        inx
        dey
        bne run_loop
run_end:
        ply
        next_token

done:
        rts

literal:
        iny
        lda cell_ctrl
        beq literal_end
literal_loop:
        lda a:$0000,y
        sta f:$000000,x
        inx
        iny
        lda cell_ctrl
        dec a
        sta cell_ctrl
        bne literal_loop
literal_end:
        next_token

zero_fill:
        iny
        phy
        lda cell_ctrl
        and #$3F
        beq fill_end
        tay
        lda #$00
fill_loop:
        sta f:$000000,x
        inx
        dey
        bne fill_loop
fill_end:
        ply
        next_token

copy:
        lda a:$0001,y           ; high byte first
        xba
        lda a:$0002,y
        rep #$20
.a16
        iny
        iny
        iny
        sty cell_read
        stx cell_dest
        adc cell_dest           ; carry set by the compare: one more
        tay
        tyx
        sep #$20
.a8
        lda cell_ctrl
        and #$3F
        beq copy_end
        tay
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
copy_end:
        ldx cell_dest
        ldy cell_read
        next_token
