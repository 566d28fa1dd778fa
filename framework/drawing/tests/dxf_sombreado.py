"""Prints, for each patterned hatch of the model space, the number of pattern pieces and
their total length as ezdxf's hatching draws them, as dxf2vek --sombreado does."""
import sys

import ezdxf
from ezdxf.render import hatching

doc = ezdxf.readfile(sys.argv[1])
for e in doc.modelspace():
    if e.dxftype() != "HATCH" or e.dxf.solid_fill or e.pattern is None:
        continue
    piezas = list(hatching.hatch_entity(e))
    largo = sum((b - a).magnitude for a, b in piezas)
    print("%s %d %.3f" % (e.dxf.pattern_name, len(piezas), largo))
