; A run-length decoder in the shape of the game's routine: it starts with Y and
; the data bank on the compressed stream, writes output through X, keeps its
; count in a direct-page cell, and every JMP goes back to the loop seven bytes
; past the entry.
;
; Stream: a control byte c, then
;   c = $00        end
;   c = $01-$7F    c literal bytes
;   c = $81-$FF    one byte, written c & $7F times (read back from the output)
.p816
.a8
.i16
entry:
        sep #$20
        ldx #$0000      ; output position
        plb
        phy             ; seven bytes: next is the JMP target
next:
        lda a:$0000,y   ; control byte
        iny
        cmp #$00
        beq done
        sta $10
        and #$80
        bne run
literal:
        lda a:$0000,y
        iny
        sta f:$000000,x
        inx
        lda $10
        dec a
        sta $10
        bne literal
        jmp next
run:
        lda $10
        and #$7f
        sta $10
        lda a:$0000,y
        iny
        sta f:$000000,x
run_more:
        lda $10
        dec a
        sta $10
        beq run_done
        lda f:$000000,x ; the byte just written
        inx
        sta f:$000000,x
        bra run_more
run_done:
        inx
        jmp next
done:
        ply
        rts
