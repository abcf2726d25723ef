; Level graphics decompressor of the stand-in cartridge image.
;
; Entry: Y = low 16 bits of the compressed data's offset, data bank = the
; bits above, 8-bit A, 16-bit X/Y. Output goes to position X from 0 up.
;
; Stream of tokens, each led by a control byte c:
;   $00            end of data
;   $01-$3F        literal: the next c bytes are copied out
;   $40 | n        byte run: the next byte, n times
;   $80 | n        word run: the next two bytes (low, high), n times
;   $C0 | n        copy: 2n bytes of earlier output; the next two bytes hold
;                  the distance back, negated (16-bit, low byte first)
; n is 1-63 in every token.
;
; Written for the extractor's interpreter, not a real 65816: it has no carry
; branches, LDA # always takes one operand byte, cells at $00-$0A are whole
; values, PHX/PHY keep one value each and every JMP lands at the main loop.

.p816
.org $389707

cell_ctrl = $00                 ; control byte, then the literal countdown
cell_value = $02                ; run value (byte or word)
cell_dest = $04                 ; output position during a copy
cell_read = $0A                 ; read position parked during a copy

; JMP goes back to the main loop whatever its operand: spelled out as
; .loword so ca65 does not pick a long jump for the 24-bit label.
.macro  next_token
        .byte $4C
        .word .loword(main)
.endmacro

.a8
.i16
entry:
        plb                     ; the data bank is already the caller's
        ldx #$0000
        lda #$00
        xba                     ; clean high byte for the 16-bit paths

main:   ; $38970E
        lda a:$0000,y
        beq done
        sta cell_ctrl
        and #$C0
        beq literal
        cmp #$40
        beq byte_run
        cmp #$80
        beq word_run

; Copy. The source is worked out in A; there is no TAX, so it travels to X
; through Y, with the read position parked in a cell meanwhile.
copy:
        lda cell_ctrl
        and #$3F
        asl a                   ; pairs to bytes; bit 7 was clear, so carry is too
        sta cell_ctrl
        rep #$20
.a16
        lda a:$0001,y           ; minus the distance
        iny
        iny
        iny
        sty cell_read
        stx cell_dest
        adc cell_dest           ; carry clear from the shift: plain sum
        tay
        tyx
        sep #$20
.a8
        lda cell_ctrl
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
        ldx cell_dest
        ldy cell_read
        next_token

done:
        rts

literal:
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

; Runs count in Y, so the read position waits in the push cell.
byte_run:
        lda a:$0001,y
        sta cell_value
        iny
        iny
        phy
        lda cell_ctrl
        and #$3F
        tay
byte_loop:
        lda cell_value
        sta f:$000000,x
        inx
        dey
        bne byte_loop
        bra run_end

word_run:
        lda a:$0002,y           ; high byte first, so XBA lifts it into place
        xba
        lda a:$0001,y
        rep #$20
.a16
        sta cell_value
        iny
        iny
        iny
        phy
        lda cell_ctrl
        and #$003F
        tay
word_loop:
        lda cell_value
        sta f:$000000,x
        inx
        inx
        dey
        bne word_loop
run_end:
        ply
        sep #$20
.a8
        next_token
