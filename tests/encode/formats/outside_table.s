; Test format "outside_table": short codes name the bytes of a dictionary
; that is not in the stream but at $FFF0-$FFFF of the stream's own bank
; (the data bank is the stream's and stays so, so that is the one place
; every stream reaches alike). Tokens, led by a control byte c:
;   $00        end
;   000nnnnn   literal: n bytes follow
;   001nnnnn   copy: a word w follows (low byte first); n+3 bytes of earlier
;              output from 65535 - w bytes back
;   01nnnnnn   byte run: one byte follows, written n+2 times
;   1rrrkkkk   dictionary[k], r+1 times
.p816
.a8
.i16

cell_ctrl = $80
cell_value = $82
cell_count = $84
cell_dest = $86
cell_read = $88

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
        beq done
        sta cell_ctrl
        and #$80
        bne dictionary
        lda cell_ctrl
        and #$40
        bne byte_run
        lda cell_ctrl
        and #$20
        bne copy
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

done:
        rts

dictionary:
        iny
        phy
        lda cell_ctrl
        and #$0F
        tay
        lda a:$FFF0,y           ; Y is the code here, not the stream
        sta cell_value
        ; The count is in bits 4-6: shifted up four, XBA brings it down.
        lda cell_ctrl
        and #$70
        sta cell_count
        rep #$20
.a16
        lda cell_count
        asl a
        asl a
        asl a
        asl a
        xba
        and #$000F
        tay
        iny
        sep #$20
.a8
fill_loop:
        lda cell_value
        sta f:$000000,x
        inx
        dey
        bne fill_loop
        ply
        next_token

byte_run:
        lda a:$0001,y
        sta cell_value
        iny
        iny
        phy
        lda cell_ctrl
        and #$3F
        tay
        iny
        iny
        bra fill_loop

copy:
        cmp #$00                ; carry set: the sum takes one more
        rep #$20
.a16
        lda a:$0001,y
        iny
        iny
        iny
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
