; Push and pull through the one-slot save cells: a second push overwrites the
; first, and a pull leaves the cell as it was.
.p816
.a8
.i16
        ldx #$1111
        phx
        ldx #$2222
        phx
        ldx #$0000
        plx             ; the second push
        stx $01
        ldx #$0000
        plx             ; the second push again
        stx $02

        ldx #$4444
        stx $05
        ldy $05
        phy
        iny
        ply             ; $4444
        sty $03
        iny
        ply             ; $4444 again
        sty $04
        rts
