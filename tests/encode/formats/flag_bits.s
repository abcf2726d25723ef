; Test format "flag_bits", after LZSS: a flag byte leads each group of
; eight tokens, its top bit for the first. A clear bit is a literal byte; a
; set bit a copy word w, low byte first: (w >> 12) + 3 bytes of earlier
; output from 4096 - (w & $FFF) bytes back. The copy word 0 ends the stream.
; Each pass through the loop is one token; the group's flags wait in a cell
; between passes with a marker bit below them, so that the marker alone at
; the top means the group is used up.
.p816
.a8
.i16

cell_flags = $40
cell_pos = $42                  ; X at the loop head, then the copy's target
cell_test = $44
cell_word = $46
cell_read = $48
cell_count = $4A
cell_near = $4C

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
        rep #$20
.a16
        stx cell_pos
        lda cell_pos
        beq new_group           ; the first pass: the cell holds an earlier run's flags
        lda cell_flags
        cmp #$8000
        bne take_flag
new_group:
        sep #$20
.a8
        lda a:$0000,y
        xba
        lda #$80                ; the marker
        iny
        rep #$20
.a16
take_flag:
        sta cell_test
        asl a
        sta cell_flags
        lda cell_test
        and #$8000
        bne copy
        sep #$20
.a8
        lda a:$0000,y
        sta f:$000000,x
        inx
        iny
        next_token

.a16
copy:
        lda a:$0000,y
        bne copy_on
        rts
copy_on:
        sta cell_word
        iny
        iny
        sty cell_read
        ; The length is the word's top four bits: its high byte shifted up
        ; four and brought down by XBA, as there is no shift right.
        xba
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        xba
        and #$000F              ; the last shift took a zero bit: carry clear
        sta cell_count
        lda cell_word
        and #$0FFF
        sta cell_near
.a8
        lda #$F0                ; one operand byte at either width
.a16
        xba                     ; $F000, 4096 back
        adc cell_near
        adc cell_pos
        tay
        tyx
        ldy cell_count
        iny
        iny
        iny
        sep #$20
.a8
copy_loop:
        lda f:$000000,x
        inx
        phx
        ldx cell_pos
        sta f:$000000,x
        inx
        stx cell_pos
        plx
        dey
        bne copy_loop
        ldx cell_pos
        ldy cell_read
        next_token
