[rpdata]
brz9_reporter=1
lines=40
vdist_ln=4.50
font_hdr=-14,0,0,0,700,0,0,0,204,0,0,0,0,Times New Roman

