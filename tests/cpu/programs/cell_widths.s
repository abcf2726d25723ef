; Direct-page cells are whole values: an 8-bit store leaves a zero high byte,
; and a 16-bit store to one cell does not spill into the next.
.p816
.a8
.i16
        lda #$ab
        xba
        lda #$34        ; A = $AB34
        sta $10         ; 8-bit: the cell gets $34 alone
        rep #$20
.a16
        lda $10         ; A = $0034
        sta $20
        sep #$20
.a8
        lda #$12
        xba
        lda #$34        ; A = $1234
        rep #$20
.a16
        sta $30         ; cell $30 = $1234; cell $31 keeps what it held
        sep #$20
.a8
        lda $31
        sta $40
        rts
