; Test format "nibbles": a stream of half bytes, the high half of each byte
; first, after a table: a count byte (at most 12), then that many bytes.
; Tokens, led by a half byte c:
;   0-B        the byte table[c]
;   C h l      the byte h << 4 | l
;   D n v      table[v], n+2 times
;   E n a b c  n+3 bytes of earlier output from 4096 - (a<<8 | b<<4 | c) back
;   F          end
; A token may start in the middle of a byte: its low half waits in a cell
; between passes, with a cell that says whether one waits. There is no
; shift right: a high half is the byte shifted up four, brought down by XBA.
.p816
.a8
.i16

cell_pending = $60
cell_half = $62
cell_nibble = $64
cell_table = $66                ; where the table starts
cell_dest = $68                 ; X at the loop head, then the copy's target
cell_kind = $6A
cell_acc = $6C                  ; a long code's half bytes after the first
cell_left = $6E
cell_read = $70
cell_count = $72
cell_value = $74
cell_near = $76

.macro  next_token
        .byte $4C
        .word .loword(main)
.endmacro

; The next half byte into cell_nibble; 8-bit A before and after.
.macro  read_nibble
        .local from_byte, taken
        lda cell_pending
        beq from_byte
        lda #$00
        sta cell_pending
        lda cell_half
        sta cell_nibble
        bra taken
from_byte:
        lda a:$0000,y
        iny
        sta cell_half
        rep #$20
.a16
        lda cell_half
        asl a
        asl a
        asl a
        asl a
        xba
        and #$000F
        sta cell_nibble
        lda cell_half
        and #$000F
        sta cell_half
        sep #$20
.a8
        lda #$01
        sta cell_pending
taken:
.endmacro

entry:
        plb
        ldx #$0000
        lda #$00
        xba
main:
        rep #$20
.a16
        stx cell_dest
        lda cell_dest
        sep #$20
.a8
        bne token
        ; The first pass: no half byte waits, whatever the cell holds from an
        ; earlier run, and the tokens start past the table.
        lda #$00
        sta cell_pending
        lda a:$0000,y
        sta cell_count
        iny
        sty cell_table
        lda #$00
        asl a                   ; carry clear
        rep #$20
.a16
        lda cell_count
        adc cell_table
        tay
        sep #$20
.a8
token:
        read_nibble
        lda cell_nibble
        cmp #$0C
        beq code_of_two
        cmp #$0D
        beq code_of_two
        cmp #$0E
        beq code_of_four
        cmp #$0F
        beq done
        ; A table code: below $0F, so the compare left the carry clear.
        rep #$20
.a16
        sty cell_read
        lda cell_nibble
        adc cell_table
        tay
        sep #$20
.a8
        lda a:$0000,y
        sta f:$000000,x
        inx
        ldy cell_read
        next_token

done:
        rts

code_of_two:
        sta cell_kind
        lda #$02
        bra long_code
code_of_four:
        sta cell_kind
        lda #$04
long_code:
        sta cell_left
        lda #$00
        sta cell_acc
acc_loop:
        read_nibble
        rep #$20
.a16
        lda cell_acc
        asl a
        asl a
        asl a
        asl a                   ; at most twelve bits were held: carry clear
        adc cell_nibble
        sta cell_acc
        sep #$20
.a8
        lda cell_left
        dec a
        sta cell_left
        bne acc_loop
        lda cell_kind
        cmp #$0D
        beq run
        cmp #$0E
        beq copy
        lda cell_acc            ; a literal: the two halves are the byte
        sta f:$000000,x
        inx
        next_token

run:
        rep #$20
.a16
        sty cell_read
        lda cell_acc
        asl a
        asl a
        asl a
        asl a
        xba
        and #$000F              ; n; the last shift took a zero bit: carry clear
        sta cell_count
        lda cell_acc
        and #$000F
        adc cell_table
        tay
        sep #$20
.a8
        lda a:$0000,y
        sta cell_value
        ldy cell_count
        iny
        iny
run_loop:
        lda cell_value
        sta f:$000000,x
        inx
        dey
        bne run_loop
        ldy cell_read
        next_token

copy:
        rep #$20
.a16
        sty cell_read
        lda cell_acc
        xba
        and #$00FF
        asl a
        asl a
        asl a
        asl a
        xba
        and #$000F              ; n; carry clear as above
        sta cell_count
        lda cell_acc
        and #$0FFF
        sta cell_near
.a8
        lda #$F0                ; one operand byte at either width
.a16
        xba                     ; $F000, 4096 back
        adc cell_near
        adc cell_dest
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
