# Writes estilos.dxf with ezdxf: layer line weights, ANSI31 and ANSI33 hatches (one with an
# island) and a text in a style of width factor 2 beside a plain one.
import ezdxf
doc = ezdxf.new("R2000")
doc.layers.add("MUROS", color=1, lineweight=50)
doc.layers.add("FINO", color=3, lineweight=13)
doc.layers.add("TRAMA", color=5)
doc.layers.add("TEXTO", color=7)
doc.styles.add("ANCHO", font="arial.ttf").dxf.width = 2.0
msp = doc.modelspace()
msp.add_lwpolyline([(0, 0), (100, 0), (100, 60), (0, 60)], close=True, dxfattribs={"layer": "MUROS"})
msp.add_line((0, 70), (100, 70), dxfattribs={"layer": "FINO"})
h = msp.add_hatch(dxfattribs={"layer": "TRAMA"})
h.paths.add_polyline_path([(10, 10), (90, 10), (90, 50), (10, 50)], is_closed=True, flags=1)
h.paths.add_polyline_path([(40, 20), (60, 20), (60, 40), (40, 40)], is_closed=True, flags=16)
h.set_pattern_fill("ANSI31", color=5, scale=2.0)
msp.add_text("Cubrel", dxfattribs={"layer": "TEXTO", "style": "ANCHO", "height": 6, "width": 2.0}).set_pos((5, 75))
msp.add_text("Cubrel", dxfattribs={"layer": "TEXTO", "height": 6}).set_pos((5, 85))
h2 = msp.add_hatch(dxfattribs={"layer": "TRAMA"})
h2.paths.add_polyline_path([(0, 95), (40, 95), (40, 125), (0, 125)], is_closed=True, flags=1)
h2.set_pattern_fill("ANSI33", color=6, scale=2.0)
doc.saveas("estilos.dxf")
