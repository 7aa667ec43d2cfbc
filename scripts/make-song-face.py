#!/usr/bin/env python3
"""Makes the panel's own Song face: a subset of the installed Noto Serif CJK SC holding the
glyphs of every text of the program (the window's captions, the message boxes, the menus),
renamed so that it never stands in for the installed face or is taken for it.

  make-song-face.py --font FILE --weight 400|700 --texts TABLE... --family NAME --output FILE

FILE is a .ttc collection or a single .otf; the face of the collection whose family is
"Noto Serif CJK SC" and whose weight is the one asked for is taken. The texts are every
character above ASCII of the sources named after --texts (the program's text tables: the
build lists them, so that an edit elsewhere does not make the face again), all of printable
ASCII, and the Chinese that Qt's own translation puts on the buttons of the program's boxes. The
font's copyright and licence entries are kept (SIL Open Font License 1.1, which allows
modified versions such as this one under the same licence; see resources/fonts/OFL.txt).
"""
import argparse
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

SOURCE_FAMILY = "Noto Serif CJK SC"


def source_face(path, weight):
    faces = TTCollection(path).fonts if path.endswith(".ttc") else [TTFont(path)]
    for face in faces:
        if face["name"].getDebugName(1) == SOURCE_FAMILY and face["OS/2"].usWeightClass == weight:
            return face
    sys.exit(f"make-song-face: no {SOURCE_FAMILY} of weight {weight} in {path}")


# The Latin letters fontconfig asks of an English face, on top of ASCII: with them the face
# counts as one for Latin text, and Qt draws the Latin, the Chinese and the common characters
# of a size with one font engine. Without them it made one engine for each script, and each
# engine costs a matching of the font through fontconfig on the way to the first frame, twice
# per size and weight.
ENGLISH_LETTERS = [*range(0xC0, 0x100), 0x152, 0x153, 0x178]


# What Qt's Chinese translation (qtbase_zh_CN) writes on the buttons of the program's message
# boxes: their one button, OK. These are drawn in the box's font, with the Song face behind the
# desktop's; without them here, a Chinese box took its button from a CJK font of the machine
# (opening the whole of it), or showed empty boxes where there was none.
QT_BOX_BUTTONS = "确定"


def program_texts(tables):
    chars = {chr(c) for c in range(0x20, 0x7F)} | {chr(c) for c in ENGLISH_LETTERS}
    chars |= set(QT_BOX_BUTTONS)
    for table in tables:
        chars |= {c for c in pathlib.Path(table).read_text(encoding="utf-8") if ord(c) > 0x7F}
    return "".join(sorted(chars))


def rename(face, family, style):
    postscript = family.replace(" ", "") + "-" + style
    full = family if style == "Regular" else f"{family} {style}"
    names = {1: family, 2: style, 3: f"{postscript};subset", 4: full, 6: postscript}
    table = face["name"]
    for record in table.names:
        if record.nameID in names:
            record.string = names[record.nameID]
        elif record.nameID in (16, 17):  # the typographic names, where present
            record.string = family if record.nameID == 16 else style
    cff = face["CFF "].cff
    cff.fontNames = [postscript]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--font", required=True)
    parser.add_argument("--weight", type=int, required=True)
    parser.add_argument("--texts", required=True, nargs="+")
    parser.add_argument("--family", required=True)
    parser.add_argument("--output", required=True)
    args = parser.parse_args()

    face = source_face(args.font, args.weight)
    options = subset.Options()
    options.name_IDs = ["*"]  # keeps the copyright and the licence entries
    options.notdef_outline = True
    options.recalc_timestamp = False  # the same source gives the same bytes
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=program_texts(args.texts))
    subsetter.subset(face)
    rename(face, args.family, "Bold" if args.weight >= 700 else "Regular")
    face.save(args.output)


if __name__ == "__main__":
    main()
