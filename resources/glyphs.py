#!/usr/bin/env python3
"""Draws the program's small bitmaps and cursors from the pictures below and writes them
as BMP and CUR files into bitmaps/ and cursors/ (run from this folder after changing a
picture; the build embeds the files, not this script).

Bitmaps: '#' black, '.' white, other letters name colours of the 16-colour table.
Cursors: 'X' black, 'o' white, ' ' transparent, '@' black hot spot."""
import os
import struct

VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (128, 128, 128), (192, 192, 192), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
LETTERS = {'#': 0, '.': 15, 'r': 9, 'g': 10, 'b': 12, 's': 8, 'd': 7, 'y': 11, 'n': 4, 'o': 3, 'G': 2}


def rows(art):
    lines = [l for l in art.strip('\n').split('\n')]
    width = max(len(l) for l in lines)
    return [l.ljust(width) for l in lines]


def bmp4(art):
    lines = rows(art)
    w, h = len(lines[0]), len(lines)
    stride = ((w * 4 + 31) // 32) * 4
    pixels = b''
    for line in reversed(lines):
        idx = [LETTERS.get(c, 15) for c in line]
        if len(idx) % 2:
            idx.append(0)
        row = bytes((idx[i] << 4) | idx[i + 1] for i in range(0, len(idx), 2))
        pixels += row.ljust(stride, b'\0')
    table = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in VGA)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 4, 0, len(pixels), 3780, 3780, 16, 0)
    off = 14 + len(info) + len(table)
    return struct.pack('<2sIHHI', b'BM', off + len(pixels), 0, 0, off) + info + table + pixels


def cur(art):
    lines = rows(art)
    lines = [l.ljust(32)[:32] for l in lines] + [' ' * 32] * (32 - len(lines))
    hot = (0, 0)
    for y, line in enumerate(lines):
        if '@' in line:
            hot = (line.index('@'), y)
    xor = b''
    mask = b''
    for line in reversed(lines):
        xbits = mbits = 0
        for c in line:
            xbits = (xbits << 1) | (1 if c == 'o' else 0)
            mbits = (mbits << 1) | (1 if c == ' ' else 0)
        xor += struct.pack('>I', xbits)
        mask += struct.pack('>I', mbits)
    info = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 1, 0, len(xor) + len(mask), 0, 0, 2, 0)
    table = struct.pack('<BBBBBBBB', 0, 0, 0, 0, 255, 255, 255, 0)
    image = info + table + xor + mask
    head = struct.pack('<HHH', 0, 2, 1)
    entry = struct.pack('<BBBBHHII', 32, 32, 2, 0, hot[0], hot[1], len(image), 22)
    return head + entry + image


BITMAPS = {
    # Row bar: current row, insert row, changed row.
    'GDDOTARROWRIGHT': '''
.........
..#......
..##.....
..###....
..####...
..###....
..##.....
..#......
.........''',
    'GDINSERTROW': '''
.........
....#....
.#..#..#.
..#.#.#..
...###...
..#.#.#..
.#..#..#.
....#....
.........''',
    'GDCHANGEDROW': '''
.........
..##.##..
....#....
....#....
....#....
....#....
....#....
..##.##..
.........''',
    'GDARROWCOMBO': '''
#######
.#####.
..###..
...#...''',
    'GDBUTDETAIL': '''
##.##.##
##.##.##''',
    # The sort pictures are navy on black: black is their transparent colour.
    'GDSORTUP': '''
###n###
##nnn##
#nnnnn#
nnnnnnn''',
    'GDSORTDOWN': '''
nnnnnnn
#nnnnn#
##nnn##
###n###''',
    'GDSORTBULLET': '''
#nnn#
nnnnn
nnnnn
nnnnn
#nnn#''',
    'GDSPINUP': '''
..#..
.###.
#####''',
    'GDSPINDOWN': '''
#####
.###.
..#..''',
    'GDSPINLEFT': '''
..#
.##
###
.##
..#''',
    'GDSPINRIGHT': '''
#..
##.
###
##.
#..''',
    # The barcode object of the report designer's tool bar: 24 x 24, 16 colours.
    'TRPTBKBARCODEOBJECT': '''
........................
........................
..####################..
..#..................#..
..#.#.##.#.###.#.##.##..
..#.#.##.#.###.#.##.##..
..#.#.##.#.###.#.##.##..
..#.#.##.#.###.#.##.##..
..#.#.##.#.###.#.##.##..
..#.#.##.#.###.#.##.##..
..#.#.##.#.###.#.##.##..
..#.#.##.#.###.#.##.##..
..#.#.##.#.###.#.##.##..
..#.#.##.#.###.#.##.##..
..#.#.##.#.###.#.##.##..
..#.#.##.#.###.#.##.##..
..#..................#..
..#.bb.bb.bb.bb.bb.b.#..
..#.bb.bb.bb.bb.bb.b.#..
..#..................#..
..####################..
........................
........................
........................''',
    # The second report engine: the placeholder of a picture object without a picture.
    'R2_EMPTY': '''
................
.##############.
.#............#.
.#..yy........#.
.#.yyyy.......#.
.#..yy........#.
.#.........G..#.
.#........GGG.#.
.#...G...GGGGG#.
.#..GGG.GGGGGG#.
.#.GGGGGGGGGGG#.
.#GGGGGGGGGGGG#.
.##############.
................''',
    # The second report engine: a non-visual dialog component, 24 x 24 with olive as
    # the transparent colour.
    'R2_DialogComponent': '''
oooooooooooooooooooooooo
oooooooooooooooooooooooo
oo###################ooo
oo#nnnnnnnnnnnnnnnnn#ooo
oo#nnnnnnnnnnnnn...n#ooo
oo#nnnnnnnnnnnnnnnnn#ooo
oo#sssssssssssssssss#ooo
oo#sssssssssssssssss#ooo
oo#ss#########sssss.#ooo
oo#ss#.......#sssss.#ooo
oo#ss#########sssss.#ooo
oo#sssssssssssssssss#ooo
oo#ss#########sssss.#ooo
oo#ss#.......#sssss.#ooo
oo#ss#########sssss.#ooo
oo#sssssssssssssssss#ooo
oo#sssssss.......sss#ooo
oo#sssssss.#####dsss#ooo
oo#sssssss.ddddddsss#ooo
oo#sssssssssssssssss#ooo
oo###################ooo
oooooooooooooooooooooooo
oooooooooooooooooooooooo
oooooooooooooooooooooooo''',
}

# The ten standard button kinds: each picture is 16 x 16 on olive (the transparent colour);
# kind_strip puts it beside its disabled form, 32 x 16.
KINDS = {
    'UICOMMON_OK': '''
oooooooooooooooo
oooooooooooooooo
oooooooooooooGoo
ooooooooooooGGoo
oooooooooooGGGoo
ooooooooooGGGooo
oooGoooooGGGoooo
ooGGGoooGGGooooo
oooGGGoGGGoooooo
ooooGGGGGooooooo
oooooGGGoooooooo
ooooooGooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo''',
    'UICOMMON_CANCEL': '''
oooooooooooooooo
oooooooooooooooo
ooorrooooooorroo
oooorrooooorrooo
ooooorrooorroooo
oooooorrorrooooo
ooooooorrrooooooo
oooooooorrroooooo
ooooooorrorrooooo
oooooorroooorroooo
ooooorroooooorrooo
oooorroooooooorroo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo''',
    'UICOMMON_HELP': '''
oooooooooooooooo
oooooobbbboooooo
ooooobbooobboooo
oooooboooobboooo
oooooooooobboooo
ooooooooobbooooo
oooooooobbbooooo
ooooooobbooooooo
ooooooobbooooooo
oooooooooooooooo
ooooooobbooooooo
ooooooobbooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo''',
    'UICOMMON_YES': '''
oooooooooooooooo
oooooooooooooooo
ooooooooooooogoo
oooooooooooogGoo
ooooooooooogGGoo
oooooooooogGGooo
ooogooooogGGoooo
oogGGooogGGooooo
ooogGGogGGoooooo
oooogGGGGooooooo
ooooogGGoooooooo
oooooogooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo''',
    'UICOMMON_NO': '''
oooooooooooooooo
oooooorrrroooooo
oooorroooorroooo
ooorroooooorrooo
oorooooooorrrroo
oorooooooorrooro
orooooooorrooooro
orooooorrrooooooro
oroooorrrooooooro
orooorroooooooooro
orrrrooooooooooro
oorroooooooooroo
ooorroooooorrooo
oooorroooorroooo
oooooorrrroooooo
oooooooooooooooo''',
    'UICOMMON_CLOSE': '''
oooooooooooooooo
ooo########ooooo
ooo#ssssss#ooooo
ooo#ssssss#ooooo
ooo#ssssss#oGooo
ooo#ssssss#oGGoo
ooo#ss#sss#GGGGo
ooo#ssssss#oGGoo
ooo#ssssss#oGooo
ooo#ssssss#ooooo
ooo#ssssss#ooooo
ooo########ooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo''',
    'UICOMMON_ABORT': '''
oooooooooooooooo
oooooorrrroooooo
oooorrrrrrrroooo
ooorrrrrrrrrrooo
oorrrrrrrrrrrroo
oorrr......rrroo
orrrr......rrrro
orrrrrrrrrrrrrro
orrrrrrrrrrrrrro
orrrr......rrrro
oorrr......rrroo
oorrrrrrrrrrrroo
ooorrrrrrrrrrooo
oooorrrrrrrroooo
oooooorrrroooooo
oooooooooooooooo''',
    'UICOMMON_RETRY': '''
oooooooooooooooo
oooooooooooooooo
ooooooGGGGGooooo
ooooGGoooooGGooo
oooGooooooooGooo
oooGooooooGGGGGo
ooGooooooooGGGoo
ooGoooooooooGooo
ooGooooooooooooo
oooGoooooooooooo
oooGoooooooGoooo
ooooGGoooooGGooo
ooooooGGGGGoGGoo
ooooooooooooGooo
oooooooooooooooo
oooooooooooooooo''',
    'UICOMMON_IGNORE': '''
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooobooooo
oooooooooobboooo
oobbbbbbbbbbbooo
oobbbbbbbbbbbboo
oobbbbbbbbbbbooo
oooooooooobboooo
oooooooooobooooo
oooooooooooooooo
oo#############o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo''',
    'UICOMMON_ALL': '''
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooGoooooG
ooooooooGGooooGG
oooooooGGGoooGGG
ooGoooGGGooooGGo
oGGGoGGGoooGGGoo
ooGGGGGoGoGGGooo
oooGGGooGGGGoooo
ooooGoooGGGooooo
ooooooooGGoooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo''',
}


def kind_strip(art):
    """The picture (cut or padded to 16 x 16) and, beside it, its disabled form: the shape
    in grey over a white copy one pixel down and right."""
    lines = [(l + 'o' * 16)[:16] for l in art.strip('\n').split('\n')][:16]
    lines += ['o' * 16] * (16 - len(lines))
    disabled = [['o'] * 16 for _ in range(16)]
    for y, line in enumerate(lines):
        for x, c in enumerate(line):
            if c != 'o' and x + 1 < 16 and y + 1 < 16:
                disabled[y + 1][x + 1] = '.'
    for y, line in enumerate(lines):
        for x, c in enumerate(line):
            if c != 'o':
                disabled[y][x] = 'd'
    return '\n'.join(line + ''.join(d) for line, d in zip(lines, disabled))


BITMAPS.update({name: kind_strip(art) for name, art in KINDS.items()})


# The preview's tool-bar pictures, 16 x 16 each on olive (the transparent colour), put
# side by side into one strip in this order (the image index is the place in the list).
PREVIEW_BUTTONS = [
    # 0 open: a folder
    """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oo#####ooooooooo
o#yyyyy#oooooooo
o#yyyyyy#######o
o#yyyyyyyyyyyy#o
o#yyy#########o#
o#yy#sssssssss#o
o#y#sssssssss#oo
o##sssssssss#ooo
o#sssssssss#oooo
o##########ooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 1 save: a floppy disk
    """
oooooooooooooooo
o##############o
o#n#........#n#o
o#n#........#n#o
o#n#........#n#o
o#n#........#n#o
o#n##########n#o
o#nnnnnnnnnnnn#o
o#nnn######nnn#o
o#nnn#ss#s#nnn#o
o#nnn#ss#s#nnn#o
o#nnn#ss#s#nnn#o
oo#############o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 2 print: a printer with a sheet
    """
oooooooooooooooo
oooo########oooo
oooo#......#oooo
oooo#.####.#oooo
oooo#......#oooo
oo############oo
o#ssssssssssss#o
o#ssssssssssss#o
o#sssssssssgg##o
o#dddddddddddd#o
o##############o
oo#..........#oo
oo############oo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 3 export: a sheet with an arrow leaving it
    """
oooooooooooooooo
o#######oooooooo
o#.....##ooooooo
o#.....#.#oooooo
o#.....####ooooo
o#........#ooooo
o#....ooooooGooo
o#....ooooooGGoo
o#....GGGGGGGGGo
o#....GGGGGGGGGG
o#....GGGGGGGGGo
o#....ooooooGGoo
o#....ooooooGooo
o##########ooooo
oooooooooooooooo
oooooooooooooooo""",
    # 4 find: binoculars
    """
oooooooooooooooo
oooooooooooooooo
oo###oooo###oooo
o#sss#oo#sss#ooo
o#sss####sss#ooo
#sss#s##s#sss#oo
#ss#.s##.s#ss#oo
#s#..####..#s#oo
#s#..#oo#..#s#oo
#s#..#oo#..#s#oo
#ss#.#oo#.#ss#oo
o####oooo####ooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 5 thumbnails: four small pages
    """
oooooooooooooooo
o#####oo#####ooo
o#...#oo#...#ooo
o#.#.#oo#.#.#ooo
o#...#oo#...#ooo
o#####oo#####ooo
oooooooooooooooo
oooooooooooooooo
o#####oo#####ooo
o#...#oo#...#ooo
o#.#.#oo#.#.#ooo
o#...#oo#...#ooo
o#####oo#####ooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 6 a sheet
    """
oooooooooooooooo
ooo#######oooooo
ooo#.....##ooooo
ooo#.....#.#oooo
ooo#.....####ooo
ooo#........#ooo
ooo#.######.#ooo
ooo#........#ooo
ooo#.######.#ooo
ooo#........#ooo
ooo#.######.#ooo
ooo#........#ooo
ooo##########ooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 7 page settings: a sheet with its margins and a ruler
    """
oooooooooooooooo
o##########ooooo
o#........#ooooo
o#.dddddd.#ooooo
o#.d....d.#ooooo
o#.d....d.#ooooo
o#.d....d.#ooooo
o#.d....d.#ooooo
o#.dddddd.#ooooo
o#........#ooooo
o##########ooooo
oooooooooooooooo
oyyyyyyyyyyyyyyo
oy#y#y#y#y#y#yyo
oyyyyyyyyyyyyyyo
oooooooooooooooo""",
    # 8 first page
    """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
ooo##oooooo#oooo
ooo##ooooo##oooo
ooo##oooo###oooo
ooo##ooo####oooo
ooo##oo#####oooo
ooo##ooo####oooo
ooo##oooo###oooo
ooo##ooooo##oooo
ooo##oooooo#oooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 9 prior page
    """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooo#ooooo
ooooooooo##ooooo
oooooooo###ooooo
ooooooo####ooooo
oooooo#####ooooo
ooooooo####ooooo
oooooooo###ooooo
ooooooooo##ooooo
oooooooooo#ooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 10 next page
    """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooo#ooooooooo
oooooo##oooooooo
oooooo###ooooooo
oooooo####oooooo
oooooo#####ooooo
oooooo####oooooo
oooooo###ooooooo
oooooo##oooooooo
oooooo#ooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 11 last page
    """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooo#oooooo##ooo
oooo##ooooo##ooo
oooo###oooo##ooo
oooo####ooo##ooo
oooo#####oo##ooo
oooo####ooo##ooo
oooo###oooo##ooo
oooo##ooooo##ooo
oooo#oooooo##ooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 12 outline: a tree of entries
    """
oooooooooooooooo
o####ooooooooooo
o#nn#ooooooooooo
o####ooooooooooo
oo#ooooooooooooo
oo#oo####ooooooo
oo####bb#dddddoo
oo#oo####ooooooo
oo#ooooooooooooo
oo#oo####ooooooo
oo####bb#dddddoo
ooooo####ooooooo
oooooo#ooooooooo
oooooo###ooooooo
oooooo#b#dddddoo
oooooo###ooooooo""",
    # 13 collapse all: a box with a minus
    """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
ooo#########oooo
ooo#.......#oooo
ooo#.......#oooo
ooo#.......#oooo
ooo#.#####.#oooo
ooo#.......#oooo
ooo#.......#oooo
ooo#.......#oooo
ooo#########oooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 14 expand all: a box with a plus
    """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
ooo#########oooo
ooo#.......#oooo
ooo#...#...#oooo
ooo#...#...#oooo
ooo#.#####.#oooo
ooo#...#...#oooo
ooo#...#...#oooo
ooo#.......#oooo
ooo#########oooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 15 zoom in: a lens with a plus
    """
oooooooooooooooo
oooo####oooooooo
ooo#....#ooooooo
oo#..##..#oooooo
o#...##...#ooooo
o#.######.#ooooo
o#.######.#ooooo
o#...##...#ooooo
oo#..##..#oooooo
ooo#....##oooooo
oooo#####d#ooooo
oooooooo#dd#oooo
ooooooooo#dd#ooo
oooooooooo#dd#oo
ooooooooooo##ooo
oooooooooooooooo""",
    # 16 zoom out: a lens with a minus
    """
oooooooooooooooo
oooo####oooooooo
ooo#....#ooooooo
oo#......#oooooo
o#........#ooooo
o#.######.#ooooo
o#.######.#ooooo
o#........#ooooo
oo#......#oooooo
ooo#....##oooooo
oooo#####d#ooooo
oooooooo#dd#oooo
ooooooooo#dd#ooo
oooooooooo#dd#oo
ooooooooooo##ooo
oooooooooooooooo""",
    "", "", "", "",
    # 21 edit page: a pencil over a sheet
    """
oooooooooooooooo
o#######oooooo#o
o#.....##oooo#r#
o#.....#.#oo#yr#
o#.....####o#yy#o
o#........##yy#oo
o#.......#yy#ooo
o#......#yy#oooo
o#.....#yy#.#ooo
o#.....#y#..#ooo
o#.....##...#ooo
o#.....#....#ooo
o##########ooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 22 full screen: a frame with its corners drawn out
    """
oooooooooooooooo
o#####oooo#####o
o##oooooooooo##o
o#o#oooooooo#o#o
o#oo#oooooo#oo#o
o#oooo####oooo#o
oooooo#..#oooooo
oooooo#..#oooooo
oooooo#..#oooooo
o#oooo####oooo#o
o#oo#oooooo#oo#o
o#o#oooooooo#o#o
o##oooooooooo##o
o#####oooo#####o
oooooooooooooooo
oooooooooooooooo""",
    # 23 e-mail: an envelope
    """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
o##############o
o##..........##o
o#.#........#.#o
o#..#......#..#o
o#...#....#...#o
o#...#.##.#...#o
o#..#.#..#.#..#o
o#.#........#.#o
o##..........##o
o##############o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 24 PDF: a sheet with a red band
    """
oooooooooooooooo
o#######oooooooo
o#.....##ooooooo
o#.....#.#oooooo
o#.....####ooooo
o#........#ooooo
rrrrrrrrrrrrrrro
r..rr..rr...rrro
r.r.r.r.r.rrrrro
r..rr.r.r..rrrro
r.rrr.r.r.rrrrro
r.rrr..rr.rrrrro
rrrrrrrrrrrrrrro
o#........#ooooo
o##########ooooo
oooooooooooooooo""",
]


def strip(pictures):
    """The pictures (cut or padded to 16 x 16, an empty one blank) side by side."""
    cells = []
    for art in pictures:
        lines = [(l + 'o' * 16)[:16] for l in art.strip('\n').split('\n')][:16] if art else []
        cells.append(lines + ['o' * 16] * (16 - len(lines)))
    return '\n'.join(''.join(cell[y] for cell in cells) for y in range(16))


BITMAPS['RPTPREVIEWBUTTONS'] = strip(PREVIEW_BUTTONS)

# The report designer's button pictures, 16 x 16 each on olive (the transparent colour),
# by their index in the designer's image list; an index without a picture stays blank.
DESIGNER_BUTTONS = {
    # 53 data: a database drum
    53: """
oooooooooooooooo
oooo########oooo
oo##........##oo
o#............#o
o##..........##o
o#y##########y#o
o#yyyyyyyyyyyd#o
o#yyyyyyyyyyyd#o
o#yyyyyyyyyyyd#o
o#yyyyyyyyyyyd#o
o#yyyyyyyyyyyd#o
o#yyyyyyyyyyyd#o
o##yyyyyyyyyd##o
oo##yyyyyyyy##oo
oooo########oooo
oooooooooooooooo""",
    # 54 field: a table with one column marked
    54: """
oooooooooooooooo
oooooooooooooooo
o##############o
o#nnn#nnnn#nnn#o
o##############o
o#...#yyyy#...#o
o##############o
o#...#yyyy#...#o
o##############o
o#...#yyyy#...#o
o##############o
o#...#yyyy#...#o
o##############o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 99 inherited object: a box taken from the box above it
    99: """
o#####oooooooooo
o#sss#oooooooooo
o#sss#oooooooooo
o#####oooooooooo
ooo#oooooooooooo
ooo#oooooooooooo
ooo#oo#####ooooo
ooo####yyy#ooooo
oooooo#yyy#ooooo
oooooo#####ooooo""",
}
# The data tree's node pictures and the watch list's buttons.
DESIGNER_BUTTONS.update({
    # 52 function: f(x)
    52: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooo###ooooooo
ooooo#oooooooooo
ooooo#oooooooooo
oo#o#####o#oo#oo
o#ooo#oooo#oo#o#
o#ooo#ooooo##oo#
o#ooo#ooooo##oo#
o#ooo#oooo#oo#o#
oo#o#ooooo#oo#oo
oooo#ooooooooooo
ooo#oooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 66 folder: categories and the roots of the catalogues
    66: """
oooooooooooooooo
oooooooooooooooo
oo#####ooooooooo
o#yyyyy#oooooooo
o#yyyyyy#######o
o#yyyyyyyyyyyy#o
o#y###########y#
o#y#yyyyyyyyyy#o
o#y#yyyyyyyyy#oo
o##yyyyyyyyyy#oo
o##yyyyyyyyyy#oo
o#yyyyyyyyyy#ooo
o############ooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 68 edit: a pencil
    68: """
oooooooooooooooo
oooooooooooo##oo
ooooooooooo#rr#o
oooooooooo#.#r#o
ooooooooo#y.##oo
oooooooo#y.y#ooo
ooooooo#y.y#oooo
oooooo#y.y#ooooo
ooooo#y.y#oooooo
oooo#y.y#ooooooo
ooo#s.y#oooooooo
ooo#ss#ooooooooo
ooo###oooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 72 dataset: a table with its header row
    72: """
oooooooooooooooo
oooooooooooooooo
o##############o
o#nnnnnnnnnnnn#o
o#nnnnnnnnnnnn#o
o##############o
o#....#..#....#o
o##############o
o#....#..#....#o
o##############o
o#....#..#....#o
o##############o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 73 property: a card with lines
    73: """
oooooooooooooooo
oooooooooooooooo
ooo#########oooo
ooo#.......#oooo
ooo#.bbbbb.#oooo
ooo#.......#oooo
ooo#.bbbb..#oooo
ooo#.......#oooo
ooo#.bbbbb.#oooo
ooo#.......#oooo
ooo#########oooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 74 method: a dark green block
    74: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooo####oooooo
oooo##GGGG##oooo
ooo#GGGGGGGG#ooo
ooo#GGGGGGGG#ooo
ooo#GGGGGGGG#ooo
ooo#GGGGGGGG#ooo
oooo##GGGG##oooo
oooooo####oooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 78 class: three linked boxes
    78: """
oooooooooooooooo
oooooo#####ooooo
oooooo#yyy#ooooo
oooooo#yyy#ooooo
oooooo#####ooooo
oooooooo#ooooooo
oooooooo#ooooooo
oo###########ooo
oo#ooooooooo#ooo
#####ooooo#####o
#ggg#ooooo#ggg#o
#ggg#ooooo#ggg#o
#####ooooo#####o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 79 event: a lightning bolt
    79: """
oooooooooooooooo
oooooooo#####ooo
ooooooo#yyy#oooo
oooooo#yyy#ooooo
ooooo#yyy#oooooo
oooo#yyy#####ooo
ooo#yyyyyyy#oooo
ooo#####yy#ooooo
ooooooo#y#oooooo
oooooo#y#ooooooo
ooooo#y#oooooooo
oooo##oooooooooo
oooo#ooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 80 variable: a blue diamond
    80: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
ooooooo##ooooooo
oooooo#bb#oooooo
ooooo#bbbb#ooooo
oooo#bbbbbb#oooo
ooo#bbbbbbbb#ooo
ooo#bbbbbbbb#ooo
oooo#bbbbbb#oooo
ooooo#bbbb#ooooo
oooooo#bb#oooooo
ooooooo##ooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 97 add: a green plus
    97: """
oooooooooooooooo
oooooooooooooooo
oooooo####oooooo
oooooo#gg#oooooo
oooooo#gg#oooooo
oooooo#gg#oooooo
oo#####gg#####oo
oo#gggggggggg#oo
oo#gggggggggg#oo
oo#####gg#####oo
oooooo#gg#oooooo
oooooo#gg#oooooo
oooooo#gg#oooooo
oooooo####oooooo
oooooooooooooooo
oooooooooooooooo""",
    # 98 delete: a red cross
    98: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
ooorroooooorrooo
oooorroooorroooo
ooooorroorrooooo
oooooorrrroooooo
ooooooorrooooooo
oooooorrrroooooo
ooooorroorrooooo
oooorroooorroooo
ooorroooooorrooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
})
# The editor dialogs' pictures: the picture editor's load, copy, paste, clear, cancel and
# OK buttons; the frame editor's lines, colour, style and shadow buttons; the sheets of
# the page settings; the memo editor's insert and word-wrap buttons.
DESIGNER_BUTTONS.update({
    # 1 load: an open yellow folder
    1: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
o#####oooooooooo
o#yyy#oooooooooo
o#yyyy#######ooo
o#yyyyyyyyyyy#oo
o#yyyy##########
o#yyy#dddddddd#o
o#yy#dddddddd#oo
o#y#dddddddd#ooo
o##dddddddd#oooo
o###########oooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 6 copy: two sheets, one over the other
    6: """
oooooooooooooooo
o######ooooooooo
o#....##oooooooo
o#.##.#.#ooooooo
o#....#######ooo
o#.###.#....##oo
o#....##.##.#.#o
o#.####.....####
o#....##.####..#
o#.####.......#o
o#.....#.#####.#
o#######.......#
ooooooo#.#####.#
ooooooo#.......#
ooooooo#########
oooooooooooooooo""",
    # 7 paste: a clipboard with a sheet on it
    7: """
oooooooooooooooo
oooooo###ooooooo
o#####.#.#####oo
o#ddd#####ddd#oo
o#ddddddddddd#oo
o#ddddd########o
o#ddddd#......##
o#ddddd#.####.##
o#ddddd#......##
o#ddddd#.####.##
o#ddddd#......##
o#ddddd#.####.##
o#######......##
ooooooo########o
oooooooooooooooo
oooooooooooooooo""",
    # 55 cancel: a red cross
    55: """
oooooooooooooooo
oooooooooooooooo
ooorroooooorrooo
oorrrroooorrrroo
ooorrrroorrrrooo
oooorrrrrrrroooo
ooooorrrrrrooooo
oooooorrrroooooo
ooooorrrrrrooooo
oooorrrrrrrroooo
ooorrrroorrrrooo
oorrrroooorrrroo
ooorroooooorrooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 56 OK: a green tick
    56: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooGoo
ooooooooooooGGoo
oooooooooooGGGoo
ooooooooooGGGooo
ooGoooooooGGoooo
ooGGooooGGGooooo
ooGGGoooGGoooooo
oooGGGoGGGoooooo
ooooGGGGGooooooo
oooooGGGoooooooo
ooooooGooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 82 clear: a sheet struck out in red
    82: """
oooooooooooooooo
oo#########ooooo
oo#.......##oooo
oo#.......#.#ooo
oo#rr.....####oo
oo#rrr...rr..#oo
oo#.rrr.rrr..#oo
oo#..rrrrr...#oo
oo#...rrr....#oo
oo#..rrrrr...#oo
oo#.rrr.rrr..#oo
oo#rrr...rrr.#oo
oo#rr.....rr.#oo
oo#..........#oo
oo############oo
oooooooooooooooo""",
    # 120 top line, 121 bottom line, 122 left line, 123 right line: a dotted square with
    # that side drawn
    120: """
oooooooooooooooo
oooooooooooooooo
oo############oo
oo############oo
oodoooooooooodoo
oooooooooooooooo
oodoooooooooodoo
oooooooooooooooo
oodoooooooooodoo
oooooooooooooooo
oodoooooooooodoo
oooooooooooooooo
oodoooooooooodoo
oooooooooooooooo
oodododododododo
oooooooooooooooo""",
    121: """
oooooooooooooooo
oooooooooooooooo
oodododododododo
oooooooooooooooo
oodoooooooooodoo
oooooooooooooooo
oodoooooooooodoo
oooooooooooooooo
oodoooooooooodoo
oooooooooooooooo
oodoooooooooodoo
oooooooooooooooo
oo############oo
oo############oo
oooooooooooooooo
oooooooooooooooo""",
    122: """
oooooooooooooooo
oooooooooooooooo
oo##odododododoo
oo##oooooooooooo
oo##oooooooooodo
oo##oooooooooooo
oo##oooooooooodo
oo##oooooooooooo
oo##oooooooooodo
oo##oooooooooooo
oo##oooooooooodo
oo##oooooooooooo
oo##oooooooooodo
oo##oooooooooooo
oo##odododododoo
oooooooooooooooo""",
    123: """
oooooooooooooooo
oooooooooooooooo
oododododododo##
oooooooooooooo##
oodooooooooooo##
oooooooooooooo##
oodooooooooooo##
oooooooooooooo##
oodooooooooooo##
oooooooooooooo##
oodooooooooooo##
oooooooooooooo##
oodooooooooooo##
oooooooooooooo##
oododododododo##
oooooooooooooooo""",
    # 124 all lines, 125 no lines
    124: """
oooooooooooooooo
oooooooooooooooo
oo############oo
oo############oo
oo##oooooooo##oo
oo##oooooooo##oo
oo##oooooooo##oo
oo##oooooooo##oo
oo##oooooooo##oo
oo##oooooooo##oo
oo##oooooooo##oo
oo##oooooooo##oo
oo############oo
oo############oo
oooooooooooooooo
oooooooooooooooo""",
    125: """
oooooooooooooooo
oooooooooooooooo
oodododododododo
oooooooooooooooo
oodoooooooooodoo
oooooooooooooooo
oodoooooooooodoo
oooooooooooooooo
oodoooooooooodoo
oooooooooooooooo
oodoooooooooodoo
oooooooooooooooo
oodododododododo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 126 line colour: a pen over a colour bar
    126: """
oooooooooooo##oo
ooooooooooo#..#o
oooooooooo#..##o
ooooooooo#..#.#o
oooooooo#..#.#oo
ooooooo#..#.#ooo
oooooo#..#.#oooo
ooooo#..#.#ooooo
oooo#..#.#oooooo
oooo##.#.#oooooo
oooo###.#ooooooo
oooo####oooooooo
oooooooooooooooo
o##############o
o#rrrrrrrrrrrr#o
o##############o""",
    # 127 line style: a solid, a dashed and a dotted line
    127: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
o##############o
o##############o
oooooooooooooooo
oooooooooooooooo
o####oo####oo##o
o####oo####oo##o
oooooooooooooooo
oooooooooooooooo
o#o#o#o#o#o#o#oo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 128 shadow: a square with its shadow; 129 shadow colour: a shadow over a colour bar
    128: """
oooooooooooooooo
o##########ooooo
o#........#ooooo
o#........#ooooo
o#........#ddooo
o#........#ddooo
o#........#ddooo
o#........#ddooo
o#........#ddooo
o#........#ddooo
o##########ddooo
oooddddddddddooo
oooddddddddddooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    129: """
oooooooooooooooo
o#######oooooooo
o#.....#oooooooo
o#.....#ddoooooo
o#.....#ddoooooo
o#.....#ddoooooo
o#######ddoooooo
oooddddddddooooo
oooddddddddooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
o##############o
o#bbbbbbbbbbbb#o
o##############o""",
    # 131 portrait and 132 landscape: a sheet upright and on its side, with its lines
    131: """
oo#########ooooo
oo#.......##oooo
oo#.......#.#ooo
oo#.......####oo
oo#.###......#oo
oo#..........#oo
oo#.#######..#oo
oo#..........#oo
oo#.#######..#oo
oo#..........#oo
oo#.#######..#oo
oo#..........#oo
oo#.#######..#oo
oo#..........#oo
oo#..........#oo
oo############oo""",
    132: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
############oooo
#..........##ooo
#..........#.#oo
#.###......####o
#..............#
#.###########..#
#..............#
#.###########..#
#..............#
#..............#
################
oooooooooooooooo
oooooooooooooooo""",
    # 133 insert expression: square brackets round a blue dot
    133: """
oooooooooooooooo
oooooooooooooooo
ooo####oo####ooo
ooo##oooooo##ooo
ooo##oooooo##ooo
ooo##oooooo##ooo
ooo##oobboo##ooo
ooo##obbbbo##ooo
ooo##obbbbo##ooo
ooo##oobboo##ooo
ooo##oooooo##ooo
ooo##oooooo##ooo
ooo##oooooo##ooo
ooo####oo####ooo
oooooooooooooooo
oooooooooooooooo""",
    # 134 insert aggregate: a sum sign
    134: """
oooooooooooooooo
oooooooooooooooo
ooo##########ooo
ooo##oooooo##ooo
oooo##ooooooo#oo
ooooo##ooooooooo
oooooo##oooooooo
ooooooo##ooooooo
oooooooo#ooooooo
ooooooo##ooooooo
oooooo##oooooooo
ooooo##ooooooooo
oooo##ooooooo#oo
ooo##oooooo##ooo
ooo##########ooo
oooooooooooooooo""",
    # 135 insert format: a percent sign
    135: """
oooooooooooooooo
oooooooooooooooo
ooo##ooooooo##oo
oo#oo#ooooo##ooo
oo#oo#oooo##oooo
ooo##oooo##ooooo
oooooooo##oooooo
ooooooo##ooooooo
oooooo##oooooooo
ooooo##oooo##ooo
oooo##oooo#oo#oo
ooo##ooooo#oo#oo
oo##ooooooo##ooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 136 word wrap: lines of text, the last turning back under the first
    136: """
oooooooooooooooo
oooooooooooooooo
o###########oooo
oooooooooooooooo
o###########ooo#
ooooooooooooooo#
o############oo#
ooooooooooooooo#
o####ooonooooo#o
ooooooonnoo###oo
oooooonnnnnooooo
ooooooonnooooooo
oooooooonooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
})
# The status bar's pictures before the position and the size of the selection.
DESIGNER_BUTTONS.update({
    # 62 position: a cross marking the top-left corner of a dotted frame
    62: """
oooooooooooooooo
oooo#ooooooooooo
oooo#ooooooooooo
oooo#ooooooooooo
o#######s.s.s.so
oooo#ooooooooooo
oooo#oooooooooso
oooosooooooooooo
oooo.ooooooooo.o
oooosooooooooooo
oooo.oooooooooso
oooosooooooooooo
oooo.s.s.s.s.s.o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 63 size: a frame with arrows along its width and its height
    63: """
oooooooooooooooo
o#############oo
o#ooooooooooo#oo
o#ooooooooooo#oo
o#ooooooooooo#oo
o#ooooooooooo#oo
o#############oo
oooooooooooooooo
o#ooooooooooo#oo
o##ooooooooo##oo
o#############oo
o##ooooooooo##oo
o#ooooooooooo#oo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
})
# The text tool bar's pictures: font styles and the text alignments.
DESIGNER_BUTTONS.update({
    # 140 bold: a heavy B
    140: """
oooooooooooooooo
oooooooooooooooo
ooo#########oooo
oooo###ooo###ooo
oooo###ooo###ooo
oooo###ooo###ooo
oooo#########ooo
oooo###oooo###oo
oooo###oooo###oo
oooo###oooo###oo
oooo###oooo###oo
ooo##########ooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 141 italic: a slanted I
    141: """
oooooooooooooooo
oooooooooooooooo
oooooo######oooo
oooooooo##oooooo
oooooooo##oooooo
ooooooo##ooooooo
ooooooo##ooooooo
ooooooo##ooooooo
oooooo##oooooooo
oooooo##oooooooo
oooooo##oooooooo
oooo######oooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 142 underline: a U over a line
    142: """
oooooooooooooooo
oooooooooooooooo
ooo####oo####ooo
oooo##oooo##oooo
oooo##oooo##oooo
oooo##oooo##oooo
oooo##oooo##oooo
oooo##oooo##oooo
oooo##oooo##oooo
oooo##oooo##oooo
ooooo######ooooo
oooooooooooooooo
ooo##########ooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 143 text left: lines flush left
    143: """
oooooooooooooooo
oooooooooooooooo
oo############oo
oooooooooooooooo
oo########oooooo
oooooooooooooooo
oo############oo
oooooooooooooooo
oo########oooooo
oooooooooooooooo
oo############oo
oooooooooooooooo
oo########oooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 144 text centred: lines centred
    144: """
oooooooooooooooo
oooooooooooooooo
oo############oo
oooooooooooooooo
oooo########oooo
oooooooooooooooo
oo############oo
oooooooooooooooo
oooo########oooo
oooooooooooooooo
oo############oo
oooooooooooooooo
oooo########oooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 145 text right: lines flush right
    145: """
oooooooooooooooo
oooooooooooooooo
oo############oo
oooooooooooooooo
oooooo########oo
oooooooooooooooo
oo############oo
oooooooooooooooo
oooooo########oo
oooooooooooooooo
oo############oo
oooooooooooooooo
oooooo########oo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 146 text justified: full lines, the last one short
    146: """
oooooooooooooooo
oooooooooooooooo
oo############oo
oooooooooooooooo
oo############oo
oooooooooooooooo
oo############oo
oooooooooooooooo
oo############oo
oooooooooooooooo
oo############oo
oooooooooooooooo
oo######oooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 147 text at the top: lines in the upper part of a box
    147: """
o##############o
o#............#o
o#.nnnnnnnnnn.#o
o#............#o
o#.nnnnnnnnnn.#o
o#............#o
o#.nnnnnnnnnn.#o
o#............#o
o#............#o
o#............#o
o#............#o
o#............#o
o#............#o
o##############o
oooooooooooooooo
oooooooooooooooo""",
    # 148 text in the middle: lines in the middle of a box
    148: """
o##############o
o#............#o
o#............#o
o#............#o
o#............#o
o#.nnnnnnnnnn.#o
o#............#o
o#.nnnnnnnnnn.#o
o#............#o
o#.nnnnnnnnnn.#o
o#............#o
o#............#o
o#............#o
o##############o
oooooooooooooooo
oooooooooooooooo""",
    # 149 text at the bottom: lines in the lower part of a box
    149: """
o##############o
o#............#o
o#............#o
o#............#o
o#............#o
o#............#o
o#............#o
o#............#o
o#.nnnnnnnnnn.#o
o#............#o
o#.nnnnnnnnnn.#o
o#............#o
o#.nnnnnnnnnn.#o
o##############o
oooooooooooooooo
oooooooooooooooo""",
})
# The Standard bar's file, clipboard, undo, grouping and grid buttons.
DESIGNER_BUTTONS.update({
    # 2 save: a floppy disk
    2: """
oooooooooooooooo
o##############o
o#n#........#n#o
o#n#........#n#o
o#n#........#n#o
o#n#........#n#o
o#n##########n#o
o#nnnnnnnnnnnn#o
o#nnn######nnn#o
o#nnn#ss#.#nnn#o
o#nnn#ss#.#nnn#o
o#nnn#ss#.#nnn#o
oo#############o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 5 cut: scissors
    5: """
oooooooooooooooo
oooo#ooooo#ooooo
oooo#ooooo#ooooo
oooo#ooooo#ooooo
oooo##ooo##ooooo
ooooo#ooo#oooooo
ooooo##o##oooooo
oooooo###ooooooo
ooooooo#oooooooo
oooooonnnooooooo
oooonnnonnnnoooo
ooonoonoonoonooo
ooonoonoonoonooo
ooonoonoonoonooo
oooonnoooonnoooo
oooooooooooooooo""",
    # 8 undo: an arrow turning back to the left
    8: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooo#ooooooooooo
ooo##ooooooooooo
oo#n#######ooooo
o#nnnnnnnnn##ooo
oo#n#######nn#oo
ooo##oooooo#nn#o
oooo#ooooooo#n#o
ooooooooooooo#n#
ooooooooooooo#n#
oooooooooooo#n#o
ooooooooooo##n#o
ooooooooooo####o
oooooooooooooooo""",
    # 9 redo: an arrow turning on to the right
    9: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
ooooooooooo#oooo
ooooooooooo##ooo
ooooo#######n#oo
ooo##nnnnnnnnn#o
oo#nn#######n#oo
o#nn#oooooo##ooo
o#n#ooooooo#oooo
#n#ooooooooooooo
#n#ooooooooooooo
o#n#oooooooooooo
o#n##ooooooooooo
o####ooooooooooo
oooooooooooooooo""",
    # 16 ungroup: two boxes standing apart
    16: """
oooooooooooooooo
oooooooooooooooo
o#####oooooooooo
o#yyy#oooooooooo
o#yyy#oooooooooo
o#####oooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooo#####o
oooooooooo#bbb#o
oooooooooo#bbb#o
oooooooooo#####o
oooooooooooooooo
oooooooooooooooo""",
    # 17 group: two boxes inside one dashed frame
    17: """
oooooooooooooooo
o#o#o#o#o#o#o#oo
oooooooooooooo#o
o#oo#####ooooooo
oooo#yyy#ooooo#o
o#oo#yyy#ooooooo
oooo#####ooooo#o
o#oooooooooooooo
oooooooooooooo#o
o#oooooo#####ooo
oooooooo#bbb#o#o
o#oooooo#bbb#ooo
oooooooo#####o#o
o#oooooooooooooo
oo#o#o#o#o#o#o#o
oooooooooooooooo""",
    # 150 show grid: rows of grid dots
    150: """
oooooooooooooooo
oooooooooooooooo
oo#ooo#ooo#ooo#o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oo#ooo#ooo#ooo#o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oo#ooo#ooo#ooo#o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oo#ooo#ooo#ooo#o
oooooooooooooooo""",
    # 151 align to grid: a box whose corner sits on a grid dot
    151: """
oooooooooooooooo
oooooooooooooooo
oo#ooo#ooo#ooo#o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oo#ooo#########o
oooooo#yyyyyyy#o
oooooo#yyyyyyy#o
oooooo#yyyyyyy#o
oo#ooo#yyyyyyy#o
oooooo#yyyyyyy#o
oooooo#########o
oooooooooooooooo
oo#ooo#ooo#ooo#o
oooooooooooooooo""",
    # 152 fit to grid: a box stretched from grid dot to grid dot, with its handles
    152: """
oo#ooo#ooo#ooo#o
o###oooooooo###o
o#b##########b#o
o###yyyyyyyy###o
oo#yyyyyyyyyy#oo
oo#yyyyyyyyyy#oo
oo#yyyyyyyyyy#oo
oo#yyyyyyyyyy#oo
oo#yyyyyyyyyy#oo
oo#yyyyyyyyyy#oo
oo#yyyyyyyyyy#oo
o###yyyyyyyy###o
o#b##########b#o
o###oooooooo###o
oooooooooooooooo
oo#ooo#ooo#ooo#o""",
})
# The Text and Frame bars' font, colour, highlight and rotation buttons.
DESIGNER_BUTTONS.update({
    # 153 font: a large A and a small a
    153: """
oooooooooooooooo
oooooooooooooooo
oooo##oooooooooo
oooo##oooooooooo
ooo####ooooooooo
ooo#oo#ooooooooo
ooo#oo#ooooooooo
oo##oo##oooooooo
oo######ooo###oo
oo#oooo#oooooo#o
o##oooo##oo####o
o#oooooo##o#oo#o
###oooo###o#oo#o
ooooooooooo####o
oooooooooooooooo
oooooooooooooooo""",
    # 154 font colour: an A over a colour bar
    154: """
oooooooooooooooo
oooooo##oooooooo
oooooo##oooooooo
ooooo####ooooooo
ooooo#oo#ooooooo
oooo##oo##oooooo
oooo######oooooo
ooo##oooo##ooooo
ooo#oooooo#ooooo
oo###oooo###oooo
oooooooooooooooo
oooooooooooooooo
o##############o
o#rrrrrrrrrrrr#o
o#rrrrrrrrrrrr#o
o##############o""",
    # 155 highlight: text on a marked background
    155: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oyyyyyyyyyyyyyyo
oyyy#yyy#yyyyyyo
oyy#y#yy#yyyyyyo
oy#yyy#y###yyyyo
oy#####y#yy#yyyo
oy#yyy#y#yy#yyyo
oy#yyy#y###yyyyo
oyyyyyyyyyyyyyyo
oooooooooooooooo
oo#########ooooo
oooooooooooooooo
oo#####ooooooooo
oooooooooooooooo""",
    # 156 rotation: an A and an arrow turning round it
    156: """
oooooooooooooooo
oooooo#####ooooo
oooo##ooooo##ooo
ooo#ooooooooo#oo
oo#ooooo##oooo#o
oo#oooo####ooo#o
o#ooooo#oo#oooo#
o#oooo##oo##ooo#
o#oooo######ooo#
o#ooo##oooo##oo#
oo#oo#oooooo#o#o
oo#ooooooooooo#o
ooo#ooooooooo#oo
o#####ooooo##ooo
oo###o#####ooooo
ooo#oooooooooooo""",
    # 157 fill colour: a tipped paint bucket over a colour bar
    157: """
oooooooooooooooo
oooooo#ooooooooo
ooooo#.#oooooooo
oooo#...#ooooooo
ooo#.....#oooooo
oo#.......#ooooo
o#.........#oooo
oo#.......#bbooo
ooo#.....#obbooo
oooo#...#ooobooo
ooooo#.#oooooooo
oooooo#ooooooooo
o##############o
o#yyyyyyyyyyyy#o
o#yyyyyyyyyyyy#o
o##############o""",
})
# The alignment palette, in the order of its buttons: the blue box is the first selected
# object (the reference), the grey ones follow it; a red line marks the edge, the centre
# or the middle of the band they go to.
DESIGNER_BUTTONS.update({
    # 158 align lefts
    158: """
oooooooooooooooo
or##############
or#bbbbbbbbbbbb#
or#bbbbbbbbbbbb#
or##############
oroooooooooooooo
or#######ooooooo
or#sssss#ooooooo
or#######ooooooo
oroooooooooooooo
or###########ooo
or#sssssssss#ooo
or###########ooo
oroooooooooooooo
oroooooooooooooo
oooooooooooooooo""",
    # 159 align horizontal centres
    159: """
oooooooooooooooo
o######r#######o
o#bbbbbrbbbbbb#o
o#bbbbbrbbbbbb#o
o######r#######o
oooooooroooooooo
oooo###r###ooooo
oooo#ssrss#ooooo
oooo###r###ooooo
oooooooroooooooo
oo#####r#####ooo
oo#ssssrssss#ooo
oo#####r#####ooo
oooooooroooooooo
oooooooroooooooo
oooooooooooooooo""",
    # 160 align rights
    160: """
oooooooooooooooo
##############ro
#bbbbbbbbbbbb#ro
#bbbbbbbbbbbb#ro
##############ro
ooooooooooooooro
ooooooo#######ro
ooooooo#sssss#ro
ooooooo#######ro
ooooooooooooooro
ooo###########ro
ooo#sssssssss#ro
ooo###########ro
ooooooooooooooro
ooooooooooooooro
oooooooooooooooo""",
    # 161 align tops
    161: """
oooooooooooooooo
orrrrrrrrrrrrrrr
o####o###o####oo
o#bb#o#s#o#ss#oo
o#bb#o#s#o#ss#oo
o#bb#o#s#o#ss#oo
o#bb#o###o#ss#oo
o#bb#ooooo#ss#oo
o#bb#ooooo####oo
o#bb#ooooooooooo
o#bb#ooooooooooo
o#bb#ooooooooooo
o####ooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 162 align vertical centres
    162: """
oooooooooooooooo
oo####oooooooooo
oo#bb#oooooooooo
oo#bb#ooooo####o
oo#bb#ooooo#ss#o
oo#bb#o###o#ss#o
orrrrrrrrrrrrrrr
oo#bb#o#s#o#ss#o
oo#bb#o###o#ss#o
oo#bb#ooooo#ss#o
oo#bb#ooooo####o
oo####oooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 163 align bottoms
    163: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
o####ooooooooooo
o#bb#ooooooooooo
o#bb#ooooooooooo
o#bb#ooooooooooo
o#bb#ooooo####oo
o#bb#ooooo#ss#oo
o#bb#o###o#ss#oo
o#bb#o#s#o#ss#oo
o#bb#o#s#o#ss#oo
o#bb#o#s#o#ss#oo
o####o###o####oo
orrrrrrrrrrrrrrr
oooooooooooooooo""",
    # 164 space horizontally: three boxes with equal gaps marked by arrows
    164: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
###ooo###ooo###o
#b#ooo#s#ooo#b#o
#b#ooo#s#ooo#b#o
#b#ooo#s#ooo#b#o
#b#rrr#s#rrr#b#o
#b#ooo#s#ooo#b#o
#b#ooo#s#ooo#b#o
#b#ooo#s#ooo#b#o
###ooo###ooo###o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 165 space vertically
    165: """
oooo#######ooooo
oooo#bbbbb#ooooo
oooo#######ooooo
oooooooroooooooo
oooooorrrooooooo
oooooooroooooooo
oooo#######ooooo
oooo#sssss#ooooo
oooo#######ooooo
oooooooroooooooo
oooooorrrooooooo
oooooooroooooooo
oooo#######ooooo
oooo#bbbbb#ooooo
oooo#######ooooo
oooooooooooooooo""",
    # 166 centre horizontally in the band
    166: """
oooooooooooooooo
dddddddddddddddd
dooooooooooooood
dooooooroooooood
dooo###r###ooood
dooo#ssrss#ooood
dooo#ssrss#ooood
dooo#ssrss#ooood
dooo###r###ooood
dooooooroooooood
dooooooooooooood
dddddddddddddddd
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 167 centre vertically in the band
    167: """
oooooooooooooooo
odooooooooooodoo
odooooooooooodoo
odooooooooooodoo
odooooooooooodoo
odoo#####oooodoo
odoo#sss#oooodoo
odrrrrrrrrrrrdoo
odoo#sss#oooodoo
odoo#####oooodoo
odooooooooooodoo
odooooooooooodoo
odooooooooooodoo
odooooooooooodoo
odooooooooooodoo
oooooooooooooooo""",
    # 168 same width: a narrow box widened to the reference's width
    168: """
oooooooooooooooo
o##############o
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
o##############o
oooooooooooooooo
o#oooooooooooo#o
o#roooooooooor#o
o#rr########rr#o
o#roooooooooor#o
o#oooooooooooo#o
oooooooooooooooo
o##############o
o#ssssssssssss#o
o##############o
oooooooooooooooo""",
    # 169 same height: a low box raised to the reference's height
    169: """
oooooooooooooooo
o####oooooo####o
o#bb#oorooo#ss#o
o#bb#orrroo#ss#o
o#bb#oorooo#ss#o
o#bb#oorooo#ss#o
o#bb#oorooo#ss#o
o#bb#oorooo#ss#o
o#bb#oorooo#ss#o
o#bb#oorooo#ss#o
o#bb#oorooo#ss#o
o#bb#orrroo#ss#o
o#bb#oorooo#ss#o
o####oooooo####o
oooooooooooooooo
oooooooooooooooo""",
})
# The script debugger's buttons on the code page's tool bar.
DESIGNER_BUTTONS.update({
    # 170 run: a green triangle pointing right
    170: """
oooooooooooooooo
oooo#ooooooooooo
oooo##oooooooooo
oooo#g#ooooooooo
oooo#gg#oooooooo
oooo#ggg#ooooooo
oooo#gggg#oooooo
oooo#ggggg#ooooo
oooo#ggggg#ooooo
oooo#gggg#oooooo
oooo#ggg#ooooooo
oooo#gg#oooooooo
oooo#g#ooooooooo
oooo##oooooooooo
oooo#ooooooooooo
oooooooooooooooo""",
    # 171 run to cursor: the run triangle stopping at a text caret
    171: """
oooooooooooooooo
oo#ooooooooo#ooo
oo##oooooooo#ooo
oo#g#ooooooo#ooo
oo#gg#oooooo#ooo
oo#ggg#ooooo#ooo
oo#gggg#oooo#ooo
oo#ggggg#ooo#ooo
oo#ggggg#ooo#ooo
oo#gggg#oooo#ooo
oo#ggg#ooooo#ooo
oo#gg#oooooo#ooo
oo#g#ooooooo#ooo
oo##oooooooo#ooo
oo#ooooooooo#ooo
oooooooooooooooo""",
    # 172 step: an arrow going down one line of text
    172: """
oooooooooooooooo
oo##########oooo
oooooooooooooooo
oo######oooooooo
oooooooooooooooo
ooooooobbooooooo
ooooooobbooooooo
ooooooobbooooooo
ooooooobbooooooo
ooooobbbbbbooooo
oooooobbbboooooo
ooooooobbooooooo
oooooooooooooooo
oo##########oooo
oooooooooooooooo
oooooooooooooooo""",
    # 173 stop: a red square
    173: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
ooo##########ooo
ooo#rrrrrrrr#ooo
ooo#rrrrrrrr#ooo
ooo#rrrrrrrr#ooo
ooo#rrrrrrrr#ooo
ooo#rrrrrrrr#ooo
ooo#rrrrrrrr#ooo
ooo#rrrrrrrr#ooo
ooo#rrrrrrrr#ooo
ooo##########ooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 174 evaluate: a magnifying glass over x=
    174: """
oooooooooooooooo
oooo####oooooooo
ooo#....#ooooooo
oo#.#..#.#oooooo
oo#..##..#oooooo
oo#..##..#oooooo
oo#.#..#.#oooooo
ooo#....#ooooooo
oooo#####ooooooo
oooooooo##oooooo
ooooooooo##ooooo
oooooooooo##oooo
ooooooooooo##ooo
oooooooooooo##oo
oooooooooooooooo
oooooooooooooooo""",
    # 175 breakpoint: a red dot at the start of a line of text
    175: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooo####oooooooo
ooo#rrrr#ooooooo
oo#rrrrrr#oooooo
oo#rrrrrr#######
oo#rrrrrr#oooooo
oo#rrrrrr#oooooo
ooo#rrrr#ooooooo
oooo####oooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
})
# The variables editor's and the style editor's tool bars.
DESIGNER_BUTTONS.update({
    # 65 new category: a folder with a green plus
    65: """
ooooooooooo###oo
ooooooooooo#g#oo
ooooooooo###g###
ooooooooo#ggggg#
oo#####oo###g###
o#yyyyy#ooo#g#oo
o#yyyyyy#######o
o#yyyyyyyyyyyy#o
o#y###########y#
o#y#yyyyyyyyyy#o
o#y#yyyyyyyyy#oo
o##yyyyyyyyyy#oo
o##yyyyyyyyyy#oo
o#yyyyyyyyyy#ooo
o############ooo
oooooooooooooooo""",
    # 67 new variable: a blue diamond with a green plus
    67: """
ooooooooooo###oo
ooooooooooo#g#oo
ooooooooo###g###
ooooooooo#ggggg#
ooooo##oo###g###
oooo#bb#ooo#g#oo
ooo#bbbb#oo###oo
oo#bbbbbb#oooooo
o#bbbbbbbb#ooooo
o#bbbbbbbb#ooooo
oo#bbbbbb#oooooo
ooo#bbbb#ooooooo
oooo#bb#oooooooo
ooooo##ooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 69 list: a sheet of lines, some indented
    69: """
oooooooooooooooo
oo###########ooo
oo#.........#ooo
oo#.nnnnnn..#ooo
oo#.........#ooo
oo#...nnnnn.#ooo
oo#.........#ooo
oo#...nnnn..#ooo
oo#.........#ooo
oo#.nnnnnnn.#ooo
oo#.........#ooo
oo#...nnnnn.#ooo
oo#.........#ooo
oo###########ooo
oooooooooooooooo
oooooooooooooooo""",
    # 81 delete: a waste bin
    81: """
oooooooooooooooo
oooooo####oooooo
ooo##########ooo
ooo#ssssssss#ooo
ooo##########ooo
oooo#s.s.s.#oooo
oooo#s.s.s.#oooo
oooo#s.s.s.#oooo
oooo#s.s.s.#oooo
oooo#s.s.s.#oooo
oooo#s.s.s.#oooo
oooo#s.s.s.#oooo
oooo#s.s.s.#oooo
oooo########oooo
oooooooooooooooo
oooooooooooooooo""",
    # 88 delete style: a lettered sheet with a red minus
    88: """
oooooooooooooooo
o#########oooooo
o#.......#oooooo
o#...#...#oooooo
o#..#.#..#oooooo
o#..#.#..#oooooo
o#.#####.#oooooo
o#.#...#.#oooooo
o#.#...#.#oooooo
o#.......#######
o#########rrrrr#
ooooooooo#######
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 89 add style: a lettered sheet with a green plus
    89: """
oooooooooooooooo
o#########oooooo
o#.......#oooooo
o#...#...#oooooo
o#..#.#..#oooooo
o#..#.#..#oooooo
o#.#####.#oooooo
o#.#...#.#o###oo
o#.#...#.#o#g#oo
o#.......###g###
o#########ggggg#
ooooooooo###g###
ooooooooooo#g#oo
ooooooooooo###oo
oooooooooooooooo
oooooooooooooooo""",
})


def overlapping_boxes(front_first):
    """Two framed boxes, grey at the top left and blue at the bottom right; the one
    drawn last stands in front."""
    cells = [['o'] * 16 for _ in range(16)]

    def box(left, top, right, bottom, fill):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                edge = y in (top, bottom) or x in (left, right)
                cells[y][x] = '#' if edge else fill

    grey, blue = (1, 1, 9, 9, 's'), (5, 5, 14, 14, 'b')
    for b in ((grey, blue) if front_first == 'blue' else (blue, grey)):
        box(*b)
    return '\n' + '\n'.join(''.join(row) for row in cells)


# The file, page and arrangement commands of the menus and the Standard bar.
DESIGNER_BUTTONS.update({
    # 0 new report: a sheet with a heading and lines of text
    0: """
oooooooooooooooo
oo########oooooo
oo#.......#ooooo
oo#.......##oooo
oo#.......###ooo
oo#..........#oo
oo#.nnnnnnn..#oo
oo#..........#oo
oo#.sssssss..#oo
oo#..........#oo
oo#.sssssss..#oo
oo#..........#oo
oo#.sssssss..#oo
oo#..........#oo
oo############oo
oooooooooooooooo""",
    # 3 preview: a sheet under a magnifying glass
    3: """
o#########oooooo
o#.......#oooooo
o#.sssss.#oooooo
o#.......#oooooo
o#.sssss.#oooooo
o#....####oooooo
o#...#bbbb#ooooo
o#..#bbbbbb#oooo
o#..#bbbbbb#oooo
o#..#bbbbbb#oooo
o####bbbbbb#oooo
oooooo#bbbb##ooo
ooooooo####.##oo
oooooooooooo.##o
ooooooooooooo.##
oooooooooooooo#o""",
    # 10 new page: a sheet with a green plus
    10: """
oooooooooooooooo
o########ooooooo
o#......##oooooo
o#......#.#ooooo
o#......####oooo
o#.........#oooo
o#.........#oooo
o#.........#oooo
o#......#####ooo
o#......#ggg#ooo
o#...####ggg####
o#...#ggggggggg#
o#...#ggggggggg#
o#####ggggggggg#
oooooo###ggg####
oooooooo#ggg#ooo""",
    # 11 new dialog: a window with its title bar and a button
    11: """
oooooooooooooooo
o##############o
o#nnnnnnnnnnnn#o
o#nnnnnnnnn..n#o
o##############o
o#dddddddddddd#o
o#d.........dd#o
o#dddddddddddd#o
o#d.........dd#o
o#dddddddddddd#o
o#dddd#####ddd#o
o#dddd#...#ddd#o
o#dddd#####ddd#o
o#dddddddddddd#o
o##############o
oooooooooooooooo""",
    # 12 delete page: a sheet struck through with a red cross
    12: """
oooooooooooooooo
o########ooooooo
o#......##oooooo
o#......#.#ooooo
o#......####oooo
o#.........#oooo
o#.........#oooo
o#.....rr.....rr
o#......rr...rro
o#.......rr.rroo
o#........rrrooo
o#.......rr.rroo
o#......rr...rro
o#.....rr.....rr
o###########oooo
oooooooooooooooo""",
    # 13 page settings: a sheet with its margins marked, over a ruler
    13: """
oooooooooooooooo
o############ooo
o#..........#ooo
o#.s.s.s.s..#ooo
o#.s......s.#ooo
o#..........#ooo
o#.s......s.#ooo
o#..........#ooo
o#.s......s.#ooo
o#..........#ooo
o#.s.s.s.s..#ooo
o#..........#ooo
o############ooo
oyyyyyyyyyyyyyoo
oy#y#y#y#y#y#yoo
oyyyyyyyyyyyyyoo""",
    # 14 bring to front: the blue box over the grey one; 15 send to back: under it
    14: overlapping_boxes('blue'),
    15: overlapping_boxes('grey'),
    # 51 delete: a red cross
    51: """
oooooooooooooooo
oooooooooooooooo
ooorrooooooorroo
oooorrooooorrooo
ooooorrooorroooo
oooooorrorrooooo
ooooooorrroooooo
oooooooorroooooo
ooooooorrroooooo
oooooorrorrooooo
ooooorrooorroooo
oooorrooooorrooo
ooorrooooooorroo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
})
# The Styles command: a lettered sheet beside three colour swatches.
DESIGNER_BUTTONS.update({
    # 87 styles
    87: """
oooooooooooooooo
o#########oooooo
o#.......#oooooo
o#...#...#o#####
o#..#.#..#o#rrr#
o#..#.#..#o#####
o#.#####.#o#bbb#
o#.#...#.#o#####
o#.#...#.#o#yyy#
o#.......#o#####
o#########oooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
})
BITMAPS['RPTDESIGNERBUTTONS'] = strip([DESIGNER_BUTTONS.get(i) for i in range(max(DESIGNER_BUTTONS) + 1)])

# The report objects' pictures (16 x 16 on olive), by their index in the object button
# list; an index without a picture stays blank.
OBJECT_BUTTONS = {}

# The report tree's pictures of the report, its pages and its bands.
OBJECT_BUTTONS.update({
    # 34 report: a page with a title bar and lines
    34: """
oooooooooooooooo
oo###########ooo
oo#nnnnnnnnn#ooo
oo#nnnnnnnnn#ooo
oo#.........#ooo
oo#.sssssss.#ooo
oo#.........#ooo
oo#.sssssss.#ooo
oo#.........#ooo
oo#.sssssss.#ooo
oo#.........#ooo
oo#.ssss....#ooo
oo#.........#ooo
oo###########ooo
oooooooooooooooo
oooooooooooooooo""",
    # 35 report page: a sheet with a folded corner
    35: """
oooooooooooooooo
oo########oooooo
oo#......##ooooo
oo#......#.#oooo
oo#......####ooo
oo#.........#ooo
oo#.........#ooo
oo#.........#ooo
oo#.........#ooo
oo#.........#ooo
oo#.........#ooo
oo#.........#ooo
oo#.........#ooo
oo###########ooo
oooooooooooooooo
oooooooooooooooo""",
    # 36 dialog page: a window with its title bar and a button
    36: """
oooooooooooooooo
oooooooooooooooo
o##############o
o#nnnnnnnnnn.n#o
o##############o
o#ssssssssssss#o
o#ssssssssssss#o
o#ss######ssss#o
o#ss#....#ssss#o
o#ss######ssss#o
o#ssssssssssss#o
o#ssssss.....s#o
o#ssssss#####s#o
o##############o
oooooooooooooooo
oooooooooooooooo""",
    # 37 data page: a sheet with a database drum
    37: """
oooooooooooooooo
oo########oooooo
oo#......##ooooo
oo#......#.#oooo
oo#......####ooo
oo#..#####..#ooo
oo#.#.....#.#ooo
oo#.#######.#ooo
oo#.#yyyyy#.#ooo
oo#.#yyyyy#.#ooo
oo#.#yyyyy#.#ooo
oo#..#####..#ooo
oo#.........#ooo
oo###########ooo
oooooooooooooooo
oooooooooooooooo""",
    # 40 band: a strip across the page with its caption block
    40: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
################
#nnn#..........#
#nnn#..........#
#nnn#..........#
#nnn#..........#
#nnn#..........#
################
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
})

# The controls of dialog pages, by the index their registration gives them.
OBJECT_BUTTONS.update({
    # 41 label: a large A beside a small a
    41: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooo##oooooooooo
ooo#oo#ooooooooo
ooo#oo#ooooooooo
oo#oooo#oooooooo
oo#oooo#oo###ooo
oo######ooooo#oo
o#oooooo#o####oo
o#oooooo##ooo#oo
o#oooooo##ooo#oo
o#oooooo#o#####o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 42 edit box: a sunken white box with a text caret
    42: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
ssssssssssssssss
s##############.
s#............s.
s#.#.##.......s.
s#.#.#........s.
s#.#.##.......s.
s#............s.
s.............s.
s..............
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 43 memo box: a sunken white box with lines of text and a scroll bar
    43: """
oooooooooooooooo
ssssssssssssssss
s##############.
s#.........#sss.
s#.#####...#s#s.
s#.........#sss.
s#.#######.#sss.
s#.........#sss.
s#.####....#sss.
s#.........#sss.
s#.######..#sss.
s#.........#s#s.
s#.........#sss.
s...............
oooooooooooooooo
oooooooooooooooo""",
    # 44 button: a raised grey button with a caption
    44: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
...............#
.ssssssssssssss#
.ssssssssssssss#
.sss##s##s##sss#
.ssssssssssssss#
.ssssssssssssss#
.dddddddddddddd#
################
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 45 check box: a ticked box
    45: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oosssssssssssooo
oos#########.ooo
oos#........#.oo
oos#.......#..oo
oos#.#....#...oo
oos#.##..##...oo
oos#..####....oo
oos#...##.....oo
oos#..........oo
oos...........oo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 46 radio button: a round box with its dot
    46: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooossssoooooo
oooosss####.oooo
ooos##....##.ooo
ooos#......#.ooo
oos#...##...#.oo
oos#..####..#.oo
oos#..####..#.oo
oos#...##...#.oo
ooos#......#.ooo
ooos.##..##..ooo
oooo..####..oooo
oooooo....oooooo
oooooooooooooooo""",
    # 47 list box: a white box of lines, one of them chosen
    47: """
oooooooooooooooo
ssssssssssssssss
s##############.
s#............s.
s#.########...s.
s#............s.
s#bbbbbbbbbbbbs.
s#b........bbbs.
s#bbbbbbbbbbbbs.
s#............s.
s#.#######....s.
s#............s.
s#.#########..s.
s.............s.
s...............
oooooooooooooooo""",
    # 48 combo box: an edit box with its drop-down button
    48: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
ssssssssssssssss
s##############.
s#.........ss#s.
s#.######.#..#s.
s#.........##s#.
s#.######.s#####
s#.......ss.##s.
s#.........sss..
s...............
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 49 group box: a frame with its title in the top edge
    49: """
oooooooooooooooo
oooooooooooooooo
ooo######ooooooo
ddd######ddddddd
doo######oooooo.
doooooooooooooo.
doooooooooooooo.
doooooooooooooo.
doooooooooooooo.
doooooooooooooo.
doooooooooooooo.
doooooooooooooo.
doooooooooooooo.
doooooooooooooo.
d...............
oooooooooooooooo""",
    # 50 panel: a raised grey plate
    50: """
oooooooooooooooo
oooooooooooooooo
...............#
.sssssssssssssd#
.sssssssssssssd#
.sssssssssssssd#
.sssssssssssssd#
.sssssssssssssd#
.sssssssssssssd#
.sssssssssssssd#
.sssssssssssssd#
.sssssssssssssd#
.dddddddddddddd#
################
oooooooooooooooo
oooooooooooooooo""",
})

# The palette's tool buttons and the pictures of the objects registered by index.
OBJECT_BUTTONS.update({
    # 0 select tool: an arrow pointer
    0: """
oooooooooooooooo
ooooo#oooooooooo
ooooo##ooooooooo
ooooo#.#oooooooo
ooooo#..#ooooooo
ooooo#...#oooooo
ooooo#....#ooooo
ooooo#.....#oooo
ooooo#......#ooo
ooooo#...####ooo
ooooo#.#..#ooooo
ooooo##o#..#oooo
ooooo#ooo#..#ooo
oooooooooo#..#oo
ooooooooooo##ooo
oooooooooooooooo""",
    # 1 insert band: a strip with its caption and a plus
    1: """
oooooooooooooooo
oooooooooooo#ooo
ooooooooooo###oo
oooooooooooo#ooo
################
#nnnnn#........#
#nnnnn#........#
#nnnnn#........#
#nnnnn#........#
################
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 2 text object: a framed A
    2: """
oooooooooooooooo
o##############o
o#............#o
o#.....##.....#o
o#....#..#....#o
o#...#....#...#o
o#...#....#...#o
o#...######...#o
o#...#....#...#o
o#...#....#...#o
o#............#o
o#.ssssssssss.#o
o#............#o
o##############o
oooooooooooooooo
oooooooooooooooo""",
    # 5 line
    5: """
oooooooooooooooo
oooooooooooooo#o
ooooooooooooo#oo
oooooooooooo#ooo
ooooooooooo#oooo
oooooooooo#ooooo
ooooooooo#oooooo
oooooooo#ooooooo
ooooooo#oooooooo
oooooo#ooooooooo
ooooo#oooooooooo
oooo#ooooooooooo
ooo#oooooooooooo
oo#ooooooooooooo
o#oooooooooooooo
oooooooooooooooo""",
    # 21 printer command: a box with an escape arrow
    21: """
oooooooooooooooo
o##############o
o#............#o
o#..#.........#o
o#...#........#o
o#....#.......#o
o#.....#......#o
o#....#.......#o
o#...#........#o
o#..#...####..#o
o#............#o
o#............#o
o##############o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 23 barcode: bars of several widths
    23: """
oooooooooooooooo
oooooooooooooooo
o#.##.#.##.#.##o
o#.##.#.##.#.##o
o#.##.#.##.#.##o
o#.##.#.##.#.##o
o#.##.#.##.#.##o
o#.##.#.##.#.##o
o#.##.#.##.#.##o
o#.##.#.##.#.##o
o#.##.#.##.#.##o
o#.##.#.##.#.##o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 27 hand tool: an open hand
    27: """
oooooooooooooooo
oooooo##oooooooo
ooooo#..##oooooo
ooooo#..#.#ooooo
ooo##o#.#..#oooo
oo#..##.#..#.#oo
oo#...#.#..##.#o
ooo#..#.....#.#o
ooo#..........#o
oooo#.........#o
oooo#........#oo
ooooo#.......#oo
oooooo#.....#ooo
ooooooo#....#ooo
ooooooo######ooo
oooooooooooooooo""",
    # 28 zoom tool: a magnifying glass
    28: """
oooooooooooooooo
oooo####oooooooo
ooo#....#ooooooo
oo#......#oooooo
oo#..##..#oooooo
oo#..##..#oooooo
oo#......#oooooo
ooo#....##oooooo
oooo#####n#ooooo
ooooooooo#n#oooo
oooooooooo#n#ooo
ooooooooooo#n#oo
oooooooooooo##oo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 29 text tool: a capital T
    29: """
oooooooooooooooo
oooooooooooooooo
oo############oo
oo############oo
oo##oo##oo##oooo
ooooooo##ooooooo
ooooooo##ooooooo
ooooooo##ooooooo
ooooooo##ooooooo
ooooooo##ooooooo
ooooooo##ooooooo
ooooooo##ooooooo
oooooo####oooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 30 format copy: a paint brush
    30: """
oooooooooooooooo
oo#########ooooo
oo#rrrrrrr##oooo
oo#rrrrrrr#.#ooo
oo#########.#ooo
oooooooo#...#ooo
oooooooo#####ooo
oooooo##oooooooo
oooooo##oooooooo
oooooo##oooooooo
ooooo####ooooooo
ooooo#ss#ooooooo
ooooo#ss#ooooooo
ooooo#ss#ooooooo
ooooo####ooooooo
oooooooooooooooo""",
})

# The palette's objects and categories that have no picture of their own class: picture,
# subreport, system text, the Draw and Other categories, and the Draw menu's diagonal
# lines (with arrows at the end, the start or both) and shapes.
OBJECT_BUTTONS.update({
    # 3 picture: a framed landscape with a sun
    3: """
oooooooooooooooo
o##############o
o#............#o
o#.........yy.#o
o#........yyyy#o
o#.........yy.#o
o#............#o
o#....G.......#o
o#...GGG....G.#o
o#..GGGGG..GGG#o
o#.GGGGGGGGGGG#o
o#GGGGGGGGGGGG#o
o##############o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 4 subreport: a page holding a smaller page
    4: """
oooooooooooooooo
o###########oooo
o#.........#oooo
o#.sssssss.#oooo
o#.........#oooo
o#..###########o
o#..#nnnnnnnnn#o
o#..#.........#o
o#..#.sssssss.#o
o#..#.........#o
o#..#.sssssss.#o
o####.........#o
oooo#.sssss...#o
oooo#.........#o
oooo###########o
oooooooooooooooo""",
    # 6 the Draw category: a pencil over a rectangle
    6: """
oooooooooooooooo
oooooooooooo##oo
ooooooooooo#rr#o
oooooooooo#rr#oo
ooooooooo#yy#ooo
oooooooo#yy#oooo
ooooooo#yy#ooooo
oooooo#yy#oooooo
ooooo#yy#ooooooo
oooo#..#oooooooo
ooo#..#ooooooooo
ooo###oooooooooo
oooooooooooooooo
o##############o
o#bbbbbbbbbbbb#o
o##############o""",
    # 7 diagonal line: from corner to corner, its two ends marked
    7: """
oooooooooooooooo
o##ooooooooooooo
o###oooooooooooo
oo###ooooooooooo
ooo###oooooooooo
oooo###ooooooooo
ooooo###oooooooo
oooooo###ooooooo
ooooooo###oooooo
oooooooo###ooooo
ooooooooo###oooo
oooooooooo###ooo
ooooooooooo###oo
oooooooooooo###o
ooooooooooooo##o
oooooooooooooooo""",
    # 8 rectangle
    8: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
o##############o
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
o##############o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 9 rounded rectangle
    9: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
ooo##########ooo
oo#bbbbbbbbbb#oo
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
oo#bbbbbbbbbb#oo
ooo##########ooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 10 ellipse
    10: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooo####oooooo
oooo##bbbb##oooo
ooo#bbbbbbbb#ooo
oo#bbbbbbbbbb#oo
oo#bbbbbbbbbb#oo
oo#bbbbbbbbbb#oo
oo#bbbbbbbbbb#oo
ooo#bbbbbbbb#ooo
oooo##bbbb##oooo
oooooo####oooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 11 triangle
    11: """
oooooooooooooooo
oooooooooooooooo
ooooooo##ooooooo
ooooooo##ooooooo
oooooo#bb#oooooo
oooooo#bb#oooooo
ooooo#bbbb#ooooo
ooooo#bbbb#ooooo
oooo#bbbbbb#oooo
oooo#bbbbbb#oooo
ooo#bbbbbbbb#ooo
ooo#bbbbbbbb#ooo
oo#bbbbbbbbbb#oo
oo############oo
oooooooooooooooo
oooooooooooooooo""",
    # 31 diamond
    31: """
oooooooooooooooo
ooooooo##ooooooo
oooooo#bb#oooooo
ooooo#bbbb#ooooo
oooo#bbbbbb#oooo
ooo#bbbbbbbb#ooo
oo#bbbbbbbbbb#oo
o#bbbbbbbbbbbb#o
o#bbbbbbbbbbbb#o
oo#bbbbbbbbbb#oo
ooo#bbbbbbbb#ooo
oooo#bbbbbb#oooo
ooooo#bbbb#ooooo
oooooo#bb#oooooo
ooooooo##ooooooo
oooooooooooooooo""",
    # 32 system text: a framed text in brackets with the page sign
    32: """
oooooooooooooooo
o##############o
o#............#o
o#.##......##.#o
o#.#..#..#..#.#o
o#.#.######.#.#o
o#.#..#..#..#.#o
o#.#..#..#..#.#o
o#.#.######.#.#o
o#.#..#..#..#.#o
o#.##......##.#o
o#............#o
o##############o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 63 diagonal line with an arrow at its end
    63: """
oooooooooooooooo
o#oooooooooooooo
oo#ooooooooooooo
ooo#oooooooooooo
oooo#ooooooooooo
ooooo#oooooooooo
oooooo#ooooooooo
ooooooo#oooooooo
oooooooo#ooo#ooo
ooooooooo#oo#ooo
oooooooooo#o#ooo
ooooooooooo##ooo
oooooo#######ooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 64 diagonal line with an arrow at its start
    64: """
oooooooooooooooo
ooo#######oooooo
ooo##ooooooooooo
ooo#o#oooooooooo
ooo#oo#ooooooooo
ooo#ooo#oooooooo
ooooooooo#oooooo
oooooooooo#ooooo
ooooooooooo#oooo
oooooooooooo#ooo
ooooooooooooo#oo
oooooooooooooo#o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
    # 65 diagonal line with arrows at both ends
    65: """
oooooooooooooooo
o######ooooooooo
o##ooooooooooooo
o#o#oooooooooooo
o#oo#ooooooooooo
o#ooo#oooooooooo
oooooo#ooooooooo
ooooooo#oooooooo
oooooooo#ooooooo
ooooooooo#ooo#oo
oooooooooo#oo#oo
ooooooooooo#o#oo
oooooooooooo##oo
ooooooooo#####oo
oooooooooooooooo
oooooooooooooooo""",
    # 66 the Other category: three objects side by side
    66: """
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
o####o####o####o
o#rr#o#gg#o#bb#o
o#rr#o#gg#o#bb#o
o####o####o####o
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo
oooooooooooooooo""",
})
BITMAPS['RPTOBJECTBUTTONS'] = strip([OBJECT_BUTTONS.get(i) for i in range(max(OBJECT_BUTTONS) + 1)])

# The font types in the font combo box's list, on olive (the transparent colour):
# TrueType, a black and a grey T; a device font, a printer.
BITMAPS.update({
    'RPTTRUETYPE_FNT': """
oooooooooooo
#######ooooo
#o###o#ooooo
oo###ooooooo
oo###sssssss
oo###sosssos
oo###oosssoo
oo###oosssoo
o#####osssoo
ooooooosssoo
oooooossssso
oooooooooooo""",
    'RPTDEVICE_FNT': """
oooooooooooo
ooo######ooo
ooo#....#ooo
ooo#....#ooo
o##########o
#dddddddddd#
#ssssssssgs#
#ssssssssss#
############
ooo#....#ooo
ooo######ooo
oooooooooooo""",
})


# The report wizards' pictures, 32 x 32 each on olive (the transparent colour), by their
# index in the wizard image list: the new-item dialog's large icons.
WIZARD_BUTTONS = [
    # 0 an empty report page
    """
oooooooooooooooooooooooooooooooo
oooooooooooooooooooooooooooooooo
oooooo##############oooooooooooo
oooooo#............##ooooooooooo
oooooo#............#d#oooooooooo
oooooo#............#dd#ooooooooo
oooooo#............#ddd#oooooooo
oooooo#............######ooooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo#.................#soooooo
oooooo###################soooooo
ooooooosssssssssssssssssssoooooo
oooooooooooooooooooooooooooooooo
oooooooooooooooooooooooooooooooo
""",
    # 1 a report page and a magic wand
    """
oooooooooooooooooooooooooooooooo
oooooooooooooooooooooooooooooooo
oooo##############oooooooooooooo
oooo#............##ooooooooooooo
oooo#............#d#oooooooooooo
oooo#..nnnnnnnnn.#dd#ooooooooooo
oooo#..nnnnnnnnn.#ddd#oooooooooo
oooo#............######ooooooooo
oooo#.................#soooooooo
oooo#.................#soooooooo
oooo#..bbbbbbsssssss..#soooooooo
oooo#.................#soooyoooo
oooo#.................#soooyoooo
oooo#..bbbbbbsssssss..#sooyyyooo
oooo#.................#syyy.yyyo
oooo#.................#sooyyyooo
oooo#..bbbbbbsssssss..#soooyoooo
oooo#.................#soooyoooo
oooo#.................#soo#.oooo
oooo#..bbbbbbsssssss..#s##.ooooo
oooo#.................###.oooooo
oooo#.................###ooooooo
oooo#..bbbbbbsssssss.###oooooooo
oooo#...............###soooooooo
oooo#..............####soooooooo
oooo#.............###.#soooooooo
oooo#............###..#soooooooo
oooo#...........###...#soooooooo
oooo###################soooooooo
ooooosssssssss###sssssssoooooooo
oooooooooooooooooooooooooooooooo
oooooooooooooooooooooooooooooooo
""",
    # 2 continuous paper of a dot-matrix printer, its feed holes down both sides
    """
oooooooooooooooooooooooooooooooo
ooo##########################ooo
ooo#...d................d...#ooo
ooo#.s.d................d.s.#ooo
ooo#...d................d...#ooo
ooo#...d#.#.#.#.#.#.#.#.d...#ooo
ooo#...d................d...#ooo
ooo#.s.d................d.s.#ooo
ooo#...d#.#.#.#.#.#.#.#.d...#ooo
ooo#...d................d...#ooo
ooo#...d................d...#ooo
ooo#.s.d................d.s.#ooo
ooos.s.s.s.s.s.s.s.s.s.sds.s#ooo
ooo#...d................d...#ooo
ooo#...d................d...#ooo
ooo#.s.d................d.s.#ooo
ooo#...dn.n.n.n.n.n.n.n.d...#ooo
ooo#...d................d...#ooo
ooo#...d................d...#ooo
ooo#.s.dn.n.n.n.n.n.n.n.d.s.#ooo
ooo#...d................d...#ooo
ooo#...d................d...#ooo
ooo#...dn.n.n.n.n.n.n.n.d...#ooo
ooo#.s.d................d.s.#ooo
ooo#...d................d...#ooo
ooo#...dn.n.n.n.n.n.n.n.d...#ooo
ooo#...d................d...#ooo
ooo#.s.d................d.s.#ooo
ooo#...d................d...#ooo
ooo#...d................d...#ooo
ooo##########################ooo
oooooooooooooooooooooooooooooooo
""",
    # 3 a report page made from a database
    """
oooooooooooooooooooooooooooooooo
oooooooooooooooooooooooooooooooo
oooooooooo##############oooooooo
oooooooooo#............##ooooooo
oooooooooo#............#d#oooooo
oooooooooo#..nnnnnnnnn.#dd#ooooo
oooooooooo#..nnnnnnnnn.#ddd#oooo
oooooooooo#............######ooo
oooooooooo#.................#soo
oooooooooo#.................#soo
oooooooooo#..sssssssssssss..#soo
oooooooooo#.................#soo
oooooooooo#.................#soo
oooooooooo#..sssssssssssss..#soo
oooooooooo#.................#soo
oooooooooo#.................#soo
oooooo######.sssssssssssss..#soo
oooo##......##..............#soo
ooo#..........#.............#soo
ooo##........##sssssssssss..#soo
ooo#y########y#.............#soo
ooo#yyyyyyyyyd#.............#soo
ooo#yyyyyyyyyd#sssssssssss..#soo
ooo#yyyyyyyyyd#.............#soo
ooo#yyyyyyyyyd#.............#soo
ooo#yyyyyyyyyd#.............#soo
ooo#yyyyyyyyyd###############soo
ooo##yyyyyyyd##sssssssssssssssoo
oooo##yyyyyy##oooooooooooooooooo
oooooo######oooooooooooooooooooo
oooooooooooooooooooooooooooooooo
oooooooooooooooooooooooooooooooo
""",
    # 4 a dialog form with two edit boxes and two buttons
    """
oooooooooooooooooooooooooooooooo
oooooooooooooooooooooooooooooooo
oooooooooooooooooooooooooooooooo
oooooooooooooooooooooooooooooooo
oo############################oo
oo#nnnnnnnnnnnnnnnnnnnnnn###n#oo
oo#n...........nnnnnnnnnn#s#n#oo
oo#nnnnnnnnnnnnnnnnnnnnnn###n#oo
oo#nnnnnnnnnnnnnnnnnnnnnnnnnn#oo
oo#ssssssssssssssssssssssssss#oo
oo#ssssssssssssssssssssssssss#oo
oo#ssssssssssssssssssssssssss#oo
oo#ssddddddddddddddddddddddss#oo
oo#ssd....................dss#oo
oo#ssddddddddddddddddddddddss#oo
oo#ssssssssssssssssssssssssss#oo
oo#ssssssssssssssssssssssssss#oo
oo#ssdddddddddddsssssssssssss#oo
oo#ssd.........dsssssssssssss#oo
oo#ssdddddddddddsssssssssssss#oo
oo#ssssssssssssssssssssssssss#oo
oo#ssssssssssssssssssssssssss#oo
oo#sss.........#s.........#ss#oo
oo#sss.ss####ss#s.ss####ss#ss#oo
oo#sss.ssssssss#s.ssssssss#ss#oo
oo#sss##########s##########ss#oo
oo#ssssssssssssssssssssssssss#oo
oo############################oo
oooooooooooooooooooooooooooooooo
oooooooooooooooooooooooooooooooo
oooooooooooooooooooooooooooooooo
oooooooooooooooooooooooooooooooo
""",
    # 5 a template: a report page with its header band in front of another page
    """
oooooooooooooooooooooooooooooooo
ooooooooo##############ooooooooo
ooooooooo#............##oooooooo
ooooooooo#............#d#ooooooo
ooooooooo#............#dd#oooooo
ooooooooo#............#ddd#ooooo
oooo##############ooooo#####oooo
oooo#............##oooo....#sooo
oooo#............#d#ooo....#sooo
oooo#..bbbbbbbbb.#dd#oo....#sooo
oooo#..bbbbbbbbb.#ddd#o....#sooo
oooo#............######....#sooo
oooo#.................#s...#sooo
oooo#.................#s...#sooo
oooo#..b.s.s.s.s.s.s..#s...#sooo
oooo#.................#s...#sooo
oooo#.................#s...#sooo
oooo#.................#s...#sooo
oooo#..b.s.s.s.s.s.s..#s...#sooo
oooo#.................#s...#sooo
oooo#.................#s...#sooo
oooo#.................#s...#sooo
oooo#..b.s.s.s.s.s.s..#s...#sooo
oooo#.................#s...#sooo
oooo#.................#s####sooo
oooo#.................#ssssssooo
oooo#..b.s.s.s.s.s.s..#soooooooo
oooo#.................#soooooooo
oooo#.................#soooooooo
oooo#.................#soooooooo
oooo###################soooooooo
ooooosssssssssssssssssssoooooooo
""",
]


def strip32(pictures):
    """The 32 x 32 pictures side by side."""
    cells = [art.strip('\n').split('\n') for art in pictures]
    return '\n'.join(''.join(cell[y] for cell in cells) for y in range(32))


BITMAPS['RPTWIZARDBUTTONS'] = strip32(WIZARD_BUTTONS)


# The print dialog's pictures on olive (the transparent colour): copies collated (two sets
# of pages 1, 2, 3) and not collated (the pages 1, 1, 2, 2, 3, 3), and the four print
# modes, 64 x 32 each, a page on the left becoming the sheets on the right.
DIGITS = {
    '1': ['.#.', '##.', '.#.', '.#.', '###'],
    '2': ['##.', '..#', '.#.', '#..', '###'],
    '3': ['##.', '..#', '.#.', '..#', '##.'],
}


class Canvas:
    def __init__(self, width, height):
        self.cells = [['o'] * width for _ in range(height)]

    def box(self, left, top, right, bottom, fill='.', edge='#'):
        for y in range(top, bottom + 1):
            for x in range(left, right + 1):
                self.cells[y][x] = edge if y in (top, bottom) or x in (left, right) else fill

    def put(self, left, top, art):
        for y, line in enumerate(art):
            for x, c in enumerate(line):
                if c != ' ':
                    self.cells[top + y][left + x] = c

    def page(self, left, top, digit=None, width=16, height=20):
        """A page; its number near the top right, where a page in front leaves it seen."""
        self.box(left, top, left + width - 1, top + height - 1)
        if digit:
            self.put(left + width - 6, top + 3, DIGITS[digit])

    def lines(self, left, top, right, bottom, step=2):
        """Lines of text on a page, one every step rows."""
        for y in range(top, bottom + 1, step):
            for x in range(left, right + 1):
                self.cells[y][x] = 's'

    def arrow(self, left, middle):
        self.put(left, middle - 3, ['   #  ', '   ## ', '###### ', '#######', '###### ', '   ## ', '   #  '])

    def art(self):
        return '\n' + '\n'.join(''.join(row) for row in self.cells)


def copies(stacks):
    """Stacks of pages side by side, each given back to front: every page in front lies
    lower and further left."""
    c = Canvas(84, 40)
    for i, stack in enumerate(stacks):
        left = 2 + i * 84 // len(stacks)
        for k, digit in enumerate(stack):
            back = len(stack) - 1 - k
            c.page(left + 7 * back, 6 + 4 * k, digit)
    return c.art()


BITMAPS['RPTCOLLATE'] = copies(['321', '321'])
BITMAPS['RPTNONCOLLATE'] = copies(['11', '22', '33'])


def print_modes():
    modes = []
    # default: a page printed as it is, on a sheet of its size
    c = Canvas(64, 32)
    c.page(2, 5, width=18, height=22)
    c.lines(5, 8, 16, 23)
    c.arrow(23, 16)
    c.box(36, 5, 53, 26, fill='.')
    c.lines(39, 8, 50, 23)
    modes.append(c)
    # split: a big page cut onto two sheets
    c = Canvas(64, 32)
    c.page(1, 2, width=20, height=28)
    c.lines(4, 5, 17, 27)
    for y in range(2, 30):
        c.cells[y][11] = 'r' if y % 2 else c.cells[y][11]
    c.arrow(23, 16)
    c.box(33, 6, 46, 25)
    c.lines(36, 9, 43, 23)
    c.box(49, 6, 62, 25)
    c.lines(52, 9, 59, 23)
    modes.append(c)
    # join: two small pages put on one sheet
    c = Canvas(64, 32)
    c.box(1, 4, 10, 16)
    c.lines(3, 6, 8, 14)
    c.box(12, 14, 21, 26)
    c.lines(14, 16, 19, 24)
    c.arrow(23, 16)
    c.box(33, 3, 58, 28)
    c.box(35, 6, 45, 25, fill='.', edge='s')
    c.lines(37, 8, 43, 23)
    c.box(47, 6, 56, 25, fill='.', edge='s')
    c.lines(49, 8, 54, 23)
    modes.append(c)
    # scale: a big page shrunk to fit the sheet
    c = Canvas(64, 32)
    c.page(1, 1, width=20, height=30)
    c.lines(4, 4, 17, 28)
    c.arrow(23, 16)
    c.box(36, 5, 53, 26)
    c.box(39, 8, 50, 23, fill='.', edge='b')
    c.lines(41, 10, 48, 21)
    modes.append(c)
    rows = [m.art().strip('\n').split('\n') for m in modes]
    return '\n'.join(''.join(r[y] for r in rows) for y in range(32))


BITMAPS['RPTPRINTMODES'] = print_modes()


HAND = '''
      XX
     XooX
     XooX
     XooX
     XooXXX
     XooXooXXX
     XooXooXooXX
  XX XooXooXooXoX
 XooXXooooooooXoX
 XoooXoooooooooooX
  XooXoooooooooooX
   XoXoooooooooooX
   XooooooooooooX
    XoooooooooooX
    XooooooooooX
     XoooooooooX
     XooooooooX
      XooooooX
      XXXXXXXX'''

CURSORS = {
    'RPTHAND': HAND.replace('\n      XX\n', '\n      X@\n', 1),
    'RX_HANDCUR': HAND.replace('\n      XX\n', '\n      X@\n', 1),
    'RPTZOOM': '''
     XXXX
   XXooooXX
  XooooooooX
  XoooXXoooX
 XooooXXooooX
 XooXXXXXXooX
 XooXXXXXXooX
 XooooXXooooX
  XoooXXoooX
  XooooooooX
   XXooooXXX
     XXXXoXXX
          XoXX
           XoXX
            XoXX
             XoX
              X''',
    'RPTFORMAT': '''
@XXXXXXXXX
XoooooooooX
XoooooooooXX
XoooooooooXoX
 XXXXXXXXXXoX
          XoX
     XXXXXXoX
     XoXXXXX
     XoX
    XXXXX
    XoooX
    XoooX
    XoooX
    XoooX
    XXXXX''',
    'RPTPENCIL': '''
@X
XoX
XooX
 XooX
  XooX
   XooX
    XooX
     XooX
      XooX
       XooX
        XooX
         XooX
          XXX''',
    'RX_DRAGCUR': '''
@
XX
XoX
XooX
XoooX
XooooX
XoooooX
XooooooX
XoooooooX
XooooXXXXX
XooXooX
XoX XooX
XX  XooX
X    XooX
     XooX
      XX   XXXXXXXX
           XooooooX
           XooooooX
           XooooooX
           XXXXXXXX''',
    'GDARROWREV': '''
         @
        XX
       XoX
      XooX
     XoooX
    XooooX
   XoooooX
  XooooooX
 XoooooooX
XXXXXooooX
   XooXooX
  XooX XoX
  XooX  XX
 XooX    X
 XooX
  XX''',
    'GDHORARROWRIGHT': '''
          X
          XX
          XoX
 XXXXXXXXXXooX
 Xoooooooooooo@
 XXXXXXXXXXooX
          XoX
          XX
          X''',
    'GDVERTARROWDOWN': '''
    XXX
    XoX
    XoX
    XoX
    XoX
    XoX
    XoX
    XoX
 XXXXoXXXX
  XoooooX
   XoooX
    XoX
     @''',
}


# The size panel's cursors: an 18 x 18 sign of two bars with an arrowhead on each side
# (hot spot in the middle), and an arrow pointer with a small copy of the sign.
SPLIT_SIGN = """
     XXX  XXX
     XoX  XoX
     XoX  XoX
     XoX  XoX
    XXoX  XoXX
   XoXoX  XoXoX
  XooXoX  XoXooX
 XoooXoX  XoXoooX
XooooXoX@ XoXooooX
 XoooXoX  XoXoooX
  XooXoX  XoXooX
   XoXoX  XoXoX
    XXoX  XoXX
     XoX  XoX
     XoX  XoX
     XoX  XoX
     XoX  XoX
     XXX  XXX
"""

SMALL_SPLIT_SIGN = """
    X  X
  X X  X X
 XX X  X XX
XXX X  X XXX
 XX X  X XX
  X X  X X
    X  X
"""

POINTER = """
@
XX
XoX
XooX
XoooX
XooooX
XoooooX
XooooooX
XoooooooX
XooooXXXXX
XoXooX
XX XooX
X  XooX
    XooX
    XooX
     XX
"""


def transposed(art):
    lines = rows(art)
    return '\n'.join(''.join(line[x] for line in lines).rstrip() for x in range(len(lines[0])))


def with_sign(pointer, sign, left, top):
    canvas = [list(line.ljust(32)) for line in rows(pointer)] + [list(' ' * 32) for _ in range(32)]
    for y, line in enumerate(rows(sign)):
        for x, c in enumerate(line):
            if c != ' ':
                canvas[top + y][left + x] = c
    return '\n'.join(''.join(line).rstrip() for line in canvas[:32]).rstrip('\n')


CURSORS.update({
    'UISPLIT_HORZ': SPLIT_SIGN,
    'UISPLIT_VERT': transposed(SPLIT_SIGN),
    'UISPLIT_HORZHOTSPOT': with_sign(POINTER, SMALL_SPLIT_SIGN, 11, 16),
    'UISPLIT_VERTHOTSPOT': with_sign(POINTER, transposed(SMALL_SPLIT_SIGN), 12, 15),
})


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for name, art in BITMAPS.items():
        with open(os.path.join(here, 'bitmaps', name + '.bmp'), 'wb') as f:
            f.write(bmp4(art))
    for name, art in CURSORS.items():
        with open(os.path.join(here, 'cursors', name + '.cur'), 'wb') as f:
            f.write(cur(art))


if __name__ == '__main__':
    main()
