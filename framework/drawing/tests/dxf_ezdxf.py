"""Lists the entities of a DXF file read by ezdxf, one line each, as dxf2vek --lista does."""
import sys

import ezdxf


def n3(v):
    t = "%.3f" % (v if v != 0 else 0.0)
    return "0.000" if t == "-0.000" else t


doc = ezdxf.readfile(sys.argv[1])
if doc.dxfversion != "AC1009":
    sys.exit("versión %s" % doc.dxfversion)
bloques = [("*", doc.modelspace())]
bloques += sorted(((b.name, b) for b in doc.blocks
                   if not b.name.startswith("*")), key=lambda x: x[0])
lineas = []
for nombre, b in [bloques[0]] + bloques[1:]:
    for e in b:
        t = e.dxftype()
        l = "%s %s %s" % (nombre, t, e.dxf.layer)
        if t == "POLYLINE":
            l += " cerrada" if e.is_closed else " abierta"
            for v in e.vertices:
                l += " %s,%s" % (n3(v.dxf.location.x), n3(v.dxf.location.y))
        elif t == "INSERT":
            l += " %s %s,%s" % (e.dxf.name, n3(e.dxf.insert.x), n3(e.dxf.insert.y))
        elif t == "TEXT":
            l += " %s,%s %s" % (n3(e.dxf.insert.x), n3(e.dxf.insert.y), e.dxf.text)
        else:
            l += " %s,%s" % (n3(e.dxf.location.x), n3(e.dxf.location.y))
        lineas.append(l)
# Our listing puts the model space first and the blocks in name order.
print("\n".join(lineas))
