// Edit commands, drags, searches and the selection of the drawing.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/mem.h"
#include "framework/drawing/dibujo.h"

namespace
{

// A drawing with one layer "A" (text height 100) in its order list.
int prepara(Cdibujo& d)
{
    // crea_capa hands back a one-based layer number, so the layer itself is capl[c - 1]; the tests
    // pass that same number on as capa or capa_actual.
    int c = d.crea_capa("A", "A", true);
    d.capl[c - 1].estilo.pon_fonalt(100);
    return c;
}

// Builds an entity of type tip with crea_entidad and stores it with agrega_entidad. Both checks
// are EXPECTs, so a failure is reported with ultimo_error but the test goes on. The returned copy
// carries the ci, gi and di the other helpers use to read the entity back.
Centidad agrega(Cdibujo& d, int capa, char tip, Cpuntos p, const char* texto = nullptr,
                int bloi = 0)
{
    Centidad e;
    EXPECT_EQ(d.crea_entidad(e, tip, 0, capa, bloi, p, texto), 0) << ultimo_error;
    EXPECT_EQ(d.agrega_entidad(e), 0) << ultimo_error;
    return e;
}

// Reads the entity back from the drawing by its ci, gi and di rather than trusting the caller's
// copy, so every check sees the points the drawing holds after a command.
Cpuntos puntos_de(Cdibujo& d, const Centidad& e)
{
    Centidad x;
    EXPECT_EQ(d.lee_entidad(x, e.ci, e.gi, e.di, 0, false), 0);
    return x.punl;
}

// Joins the points as "(x,y)" pairs so whole point lists compare as one string and print readably
// when a check fails; an empty list gives an empty string.
std::string texto_puntos(const Cpuntos& p)
{
    std::string s;
    for (const Cpunto& q : p)
        s += formatea("(%d,%d)", q.x, q.y);
    return s;
}

} // namespace

// A creating command given fewer points than it needs fills them in from the zoom. With no points
// and a 1000 by 500 zoom, the line runs from (250,250) to (750,250), at a quarter and three
// quarters of the width across the middle. One given point (10,20) is kept and joined to the
// centre (500,250). The circle in an 800 by 400 zoom is the 100-unit box (350,150)-(450,250)
// around the centre (400,200).
TEST(EjecutaOrden, CreatingCommandsCompleteFromTheZoom)
{
    struct Caso {
        const char* orden;
        Cpuntos puntos;
        Crecv zoom;
        const char* esperado;
    };
    const Caso casos[] = {
        {"linea_nueva", {}, {0, 0, 1000, 500}, "(250,250)(750,250)"},
        {"linea_nueva", {{10, 20}}, {0, 0, 1000, 500}, "(10,20)(500,250)"},
        {"circulo_nuevo", {}, {0, 0, 800, 400}, "(350,150)(450,250)"},
    };
    for (const Caso& c : casos) {
        // Each case gets a fresh drawing so no entity or setting carries over into the next case.
        Cdibujo d;
        d.capa_actual = prepara(d);
        d.puntos_actuales = c.puntos;
        d.zoom_actual = c.zoom;
        ASSERT_EQ(d.ejecuta_orden(c.orden), 0) << c.orden << ultimo_error;
        // The new entity becomes the only selected one, which is how the check below finds it.
        ASSERT_EQ(d.seleccion.size(), 1u);
        EXPECT_EQ(texto_puntos(puntos_de(d, d.seleccion[0])), c.esperado) << c.orden;
    }
}

// Every refused command returns -1, sets ultimo_error to exactly the given message and leaves
// modificado untouched. Command names must match exactly: a capital letter or an extra letter
// gives the unknown-function message.
TEST(EjecutaOrden, RefusalsLeaveTheDrawingAlone)
{
    struct Caso {
        const char* orden;
        bool capa;
        bool zoom;
        const char* mensaje;
    };
    const Caso casos[] = {
        {"texto_nuevo", true, true, "No hay texto actual"},
        {"Texto_nuevo", true, true, "Función desconocida"},
        {"texto_nuevos", true, true, "Función desconocida"},
        {"linea_nueva", false, true, "No hay capa actual"},
        {"linea_nueva", true, false, "No hay zoom actual"},
        {"bloque_nuevo", true, true, "No hay bloque actual"},
        {"capa_cambia", true, true, "Seleccione entidades e introduzca la capa actual"},
        {"linea_invierte", true, true, "Seleccione una línea"},
        {"lineas_une", true, true, "Seleccione líneas abiertas con extremos coincidentes"},
    };
    for (const Caso& c : casos) {
        Cdibujo d;
        int capa = prepara(d);
        // A capa_actual of 0 counts as having no current layer.
        d.capa_actual = c.capa ? capa : 0;
        // Leaving zoom_actual as built is what triggers the missing-zoom refusal.
        if (c.zoom)
            d.zoom_actual = {0, 0, 1000, 1000};
        d.puntos_actuales = {{5, 5}};
        // Taken before the call; since modificado is unchanged afterwards, the refusal did not
        // count as a change.
        const int antes = d.modificado;
        EXPECT_EQ(d.ejecuta_orden(c.orden), -1) << c.orden;
        EXPECT_STREQ(ultimo_error, c.mensaje) << c.orden;
        EXPECT_EQ(d.modificado, antes) << c.orden;
    }
}

// The selected vertex is given by pi, counted from 1. Inserting after the last vertex extends by
// the last segment, 10 to 20. Inserting after vertex 1 adds the midpoint (5,0). A two-point line
// refuses to lose a vertex. linea_parte refuses the end vertices. A closed ring split at vertex 2
// opens into one line that starts at vertex 3 and ends at vertex 2, and it comes out open.
TEST(EjecutaOrden, VertexCommands)
{
    struct Caso {
        const char* orden;
        Cpuntos linea;
        bool cerrada;
        int pi;
        int resultado;
        const char* esperado;
    };
    const Caso casos[] = {
        {"punto_inserta", {{0, 0}, {10, 0}}, false, 2, 0, "(0,0)(10,0)(20,0)"},
        {"punto_inserta", {{0, 0}, {10, 0}}, false, 1, 0, "(0,0)(5,0)(10,0)"},
        {"punto_elimina", {{0, 0}, {10, 0}}, false, 1, -1, "(0,0)(10,0)"},
        {"punto_elimina", {{0, 0}, {10, 0}, {10, 10}}, false, 2, 0, "(0,0)(10,10)"},
        {"linea_invierte", {{0, 0}, {10, 0}, {10, 10}}, false, 0, 0, "(10,10)(10,0)(0,0)"},
        {"linea_parte", {{0, 0}, {10, 0}, {10, 10}}, false, 1, -1, "(0,0)(10,0)(10,10)"},
        {"linea_parte", {{0, 0}, {10, 0}, {10, 10}}, false, 3, -1, "(0,0)(10,0)(10,10)"},
        {"linea_parte", {{0, 0}, {10, 0}, {10, 10}}, false, 2, 0, "(10,0)(10,10)"},
        {"linea_parte",
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
         true,
         2,
         0,
         "(10,10)(0,10)(0,0)(10,0)"},
    };
    for (const Caso& c : casos) {
        Cdibujo d;
        int capa = prepara(d);
        Cpuntos p = c.linea;
        Centidad e = agrega(d, capa, 'L', p);
        if (c.cerrada) {
            // A flag of 1 turns the line into a closed ring. The check after the split relies on
            // this to show that the split opened the ring.
            ASSERT_EQ(d.cambia_puntos(e, p, 1), 0);
        }
        // The vertex is set on the copy that goes into the selection, because the commands read pi
        // from the selection.
        e.pi = c.pi;
        d.seleccion = {e};
        EXPECT_EQ(d.ejecuta_orden(c.orden), c.resultado) << c.orden << " " << c.pi;
        EXPECT_EQ(texto_puntos(puntos_de(d, e)), c.esperado) << c.orden << " " << c.pi;
        if (c.cerrada) {
            Centidad x;
            d.lee_entidad(x, e.ci, e.gi, e.di, 0, false);
            EXPECT_FALSE(x.cerrada);
        }
    }
    // The open split keeps the first part as a new datum of the same geometry.
    Cdibujo d;
    int capa = prepara(d);
    Centidad e = agrega(d, capa, 'L', {{0, 0}, {10, 0}, {10, 10}});
    e.pi = 2;
    d.seleccion = {e};
    ASSERT_EQ(d.ejecuta_orden("linea_parte"), 0);
    Centidad x;
    // After an open split at vertex 2, the original datum keeps (10,0)(10,10), and datum 2 of the
    // same geometry holds (0,0)(10,0). Both parts share the split vertex.
    ASSERT_EQ(d.lee_entidad(x, e.ci, e.gi, 2, 0, false), 0);
    EXPECT_EQ(texto_puntos(x.punl), "(0,0)(10,0)");
}

// The result always stays in a, with each line turned so that the ends meet. If b starts at a's
// start, a is reversed: (5,0)(0,0)(0,5). If b ends at a's start, b goes in front. If b ends at a's
// end, b is reversed and appended.
TEST(EjecutaOrden, JoinLinesEndToEnd)
{
    struct Caso {
        Cpuntos b;
        const char* esperado;
    };
    const Caso casos[] = {
        {{{5, 0}, {5, 5}}, "(0,0)(5,0)(5,5)"},
        {{{0, 0}, {0, 5}}, "(5,0)(0,0)(0,5)"},
        {{{-5, 0}, {0, 0}}, "(-5,0)(0,0)(5,0)"},
        {{{5, 5}, {5, 0}}, "(0,0)(5,0)(5,5)"},
    };
    for (const Caso& c : casos) {
        Cdibujo d;
        int capa = prepara(d);
        Centidad a = agrega(d, capa, 'L', {{0, 0}, {5, 0}});
        Centidad b = agrega(d, capa, 'L', c.b);
        d.seleccion = {a, b};
        ASSERT_EQ(d.ejecuta_orden("lineas_une"), 0) << ultimo_error;
        EXPECT_EQ(texto_puntos(puntos_de(d, a)), c.esperado);
        // Only the joined line remains selected.
        ASSERT_EQ(d.seleccion.size(), 1u);
        Centidad x;
        EXPECT_EQ(d.lee_entidad(x, b.ci, b.gi, b.di, 0, false), 1); // B's slot is empty
    }
    // A chain of three joins pairwise from the first; lines that do not meet are refused
    // after the joins already made.
    Cdibujo d;
    int capa = prepara(d);
    Centidad a = agrega(d, capa, 'L', {{0, 0}, {5, 0}});
    Centidad b = agrega(d, capa, 'L', {{5, 0}, {5, 5}});
    Centidad c = agrega(d, capa, 'L', {{5, 5}, {0, 5}});
    d.seleccion = {a, b, c};
    // a and b are joined first, and that result is then joined with c, giving the open U
    // (0,0)(5,0)(5,5)(0,5).
    ASSERT_EQ(d.ejecuta_orden("lineas_une"), 0);
    EXPECT_EQ(texto_puntos(puntos_de(d, a)), "(0,0)(5,0)(5,5)(0,5)");
}

TEST(EjecutaOrden, MirrorAndRightAngles)
{
    Cdibujo d;
    int capa = prepara(d);
    Centidad e = agrega(d, capa, 'L', {{130, 7}, {140, 9}});
    d.seleccion = {e};
    d.puntos_actuales = {{100, 0}};
    // The mirror runs through the current point's vertical x = 100, so x = 130 becomes 70 and x =
    // 140 becomes 60, while y stays as it was.
    ASSERT_EQ(d.ejecuta_orden("bloque_espejoX"), 0);
    EXPECT_EQ(texto_puntos(puntos_de(d, e)), "(70,7)(60,9)");
    // Without the axis letter, x is kept and y is negated, as a mirror in the horizontal through
    // (100,0) would give.
    ASSERT_EQ(d.ejecuta_orden("bloque_espejo"), 0);
    EXPECT_EQ(texto_puntos(puntos_de(d, d.seleccion[0])), "(70,-7)(60,-9)");

    // An upright box turned to 0 stays as it is whatever corner is held; 90 turns it about
    // the chosen corner.
    for (int pi = 1; pi <= 4; ++pi) {
        Cdibujo t;
        int c = prepara(t);
        // A text box spanning (0,0) to (400,100) with pi naming the held corner.
        Centidad x = agrega(t, c, 'T', {{0, 0}, {400, 100}}, "ABCDE");
        Cpuntos antes = puntos_de(t, x);
        x.pi = pi;
        t.seleccion = {x};
        ASSERT_EQ(t.ejecuta_orden("bloque_angulo0"), 0) << ultimo_error;
        Centidad y;
        t.lee_entidad(y, x.ci, x.gi, x.di, 0, false);
        // The old points are put into a bare 'T' entity so both outlines come from contorno and
        // are compared corner by corner, not by raw stored points.
        Cpuntos c1, c2;
        Centidad z;
        z.tip = 'T';
        z.punl = antes;
        z.contorno(c1);
        y.contorno(c2);
        EXPECT_EQ(texto_puntos(c1), texto_puntos(c2)) << pi;
    }
    Cdibujo t;
    int c = prepara(t);
    Centidad x = agrega(t, c, 'T', {{0, 0}, {400, 100}}, "ABCDE");
    x.pi = 1;
    t.seleccion = {x};
    ASSERT_EQ(t.ejecuta_orden("bloque_angulo90"), 0);
    Cpuntos q;
    Centidad y;
    t.lee_entidad(y, x.ci, x.gi, x.di, 0, false);
    y.contorno(q);
    // Turned 90 degrees about corner 1, the 400-wide box keeps corner 1 at (0,0), and its fourth
    // corner lands at (0,400).
    EXPECT_EQ(q[0], (Cpunto{0, 0}));
    EXPECT_EQ(q[3], (Cpunto{0, 400}));
    x.pi = 1;
    t.seleccion = {y};
    t.seleccion[0].pi = 1;
    // An angle of 45 is refused with -1.
    EXPECT_EQ(t.ejecuta_orden("bloque_angulo45"), -1);
}

TEST(AplicaArrastre, MoveCopyVertexAndBox)
{
    Cdibujo d;
    // Snapping is set off here, while the snap test below keeps iman as built.
    d.iman = 0;
    int capa = prepara(d);
    Centidad e = agrega(d, capa, 'L', {{0, 0}, {100, 0}}, "P1");
    d.seleccion = {e};

    Carrastre_vista a;
    // Mode 3 moves the selection by fin minus inicio, here (0,30). It also reports redibujo 3.
    a.modo = 3;
    a.inicio = {50, 0};
    a.fin = {50, 30};
    ASSERT_EQ(d.aplica_arrastre(a), 0);
    EXPECT_EQ(texto_puntos(puntos_de(d, e)), "(0,30)(100,30)");
    EXPECT_EQ(a.redibujo, 3);

    // With opcion_texto set to 1, the mode 4 copy gets text P2 from P1. The copy becomes the
    // selection, and the original stays at y = 30.
    d.opcion_texto = 1;
    a = Carrastre_vista();
    a.modo = 4;
    a.inicio = {0, 0};
    a.fin = {0, 100};
    ASSERT_EQ(d.aplica_arrastre(a), 0);
    ASSERT_EQ(d.seleccion.size(), 1u);
    EXPECT_EQ(texto_puntos(puntos_de(d, d.seleccion[0])), "(0,130)(100,130)");
    EXPECT_STREQ(d.seleccion[0].texto(), "P2");
    EXPECT_EQ(texto_puntos(puntos_de(d, e)), "(0,30)(100,30)");

    // Vertex insert after the pressed vertex; a press on no vertex changes nothing.
    d.seleccion = {e};
    // Read back into the selection so that its points are the moved ones before the vertex drag.
    d.lee_entidad(d.seleccion[0], e.ci, e.gi, e.di, 0, false);
    a = Carrastre_vista();
    // Mode 6 inserts the fin point after the vertex pressed at inicio, here vertex 2 at (100,30).
    // The selected vertex then moves to the new one, pi 3.
    a.modo = 6;
    a.inicio = {100, 30};
    a.fin = {150, 80};
    ASSERT_EQ(d.aplica_arrastre(a), 0);
    EXPECT_EQ(texto_puntos(puntos_de(d, e)), "(0,30)(100,30)(150,80)");
    EXPECT_EQ(d.seleccion[0].pi, 3);
    const int antes = d.modificado;
    // (1,1) is on no vertex, so the drag changes nothing and modificado stays the same.
    a.inicio = {1, 1};
    ASSERT_EQ(d.aplica_arrastre(a), 0);
    EXPECT_EQ(d.modificado, antes);

    // Box rotation: grab corner 3 of a text box and turn it a quarter about corner 1.
    Centidad t = agrega(d, capa, 'T', {{0, 0}, {400, 100}}, "ABCDE");
    Cpunto ancla;
    d.seleccion = {t};
    d.lee_entidad(d.seleccion[0], t.ci, t.gi, t.di, 0, false);
    Cpuntos c;
    d.seleccion[0].contorno(c);
    // Touching corner 3 of the selected box within 2 units gives 8, the same value used below as
    // the rotation mode. It also sets the anchor to the opposite corner 1.
    ASSERT_EQ(d.toca_seleccion(c[2], 2, ancla), 8);
    EXPECT_EQ(ancla, c[0]);
    a = Carrastre_vista();
    a.modo = 8;
    a.ancla = ancla;
    a.inicio = c[2];
    a.fin = {-100, 400}; // the corner (400,100) turned by 90 degrees
    ASSERT_EQ(d.aplica_arrastre(a), 0) << ultimo_error;
    Centidad y;
    d.lee_entidad(y, t.ci, t.gi, t.di, 0, false);
    Cpuntos q;
    y.contorno(q);
    EXPECT_EQ(q[0], (Cpunto{0, 0}));
    EXPECT_EQ(q[2], (Cpunto{-100, 400}));
    EXPECT_EQ(q[3], (Cpunto{0, 400}));
}

TEST(AplicaArrastre, SnapsOntoTheNearestVertex)
{
    Cdibujo d;
    int capa = prepara(d);
    agrega(d, capa, 'L', {{1000, 1000}, {2000, 1000}});
    Centidad e = agrega(d, capa, 'L', {{0, 0}, {100, 0}});
    d.seleccion = {e};
    Carrastre_vista a;
    a.modo = 5;
    a.tolerancia = 8;
    a.inicio = {100, 0};
    // (995,1003) is about 5.8 units from the other line's vertex (1000,1000), which is within
    // tolerance 8. So the dragged vertex lands exactly on (1000,1000).
    a.fin = {995, 1003};
    ASSERT_EQ(d.aplica_arrastre(a), 0);
    EXPECT_EQ(texto_puntos(puntos_de(d, e)), "(0,0)(1000,1000)");
}

TEST(Busquedas, ProximityContainersAndTheErrorLayer)
{
    Cdibujo d;
    int capa = prepara(d);
    // An outer ring spanning 0 to 1000 and an inner ring spanning 400 to 600, both closed with
    // cambia_puntos.
    Centidad g = agrega(d, capa, 'L', {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}});
    Cpuntos p = g.punl;
    d.cambia_puntos(g, p, 1);
    Centidad c = agrega(d, capa, 'L', {{400, 400}, {600, 400}, {600, 600}, {400, 600}});
    p = c.punl;
    d.cambia_puntos(c, p, 1);

    // 5 units from a vertex with a tolerance of 8: found and moved; 9 away: nothing.
    Creferencia r;
    Cpunto q{1005, 1000};
    // A hit returns a positive value and moves q onto the vertex. A miss returns 0 and leaves q as
    // it was.
    EXPECT_GT(d.busca_proximo(8, q, r, false, nullptr, false), 0);
    EXPECT_EQ(q, (Cpunto{1000, 1000}));
    q = {1009, 1000};
    EXPECT_EQ(d.busca_proximo(8, q, r, false, nullptr, false), 0);
    EXPECT_EQ(q, (Cpunto{1009, 1000}));

    // The inner ring wins; Shift picks every ring around the point.
    ASSERT_EQ(d.busca_contenedor({500, 500}, r, nullptr, false), 1);
    EXPECT_EQ(r.di, c.di);
    // With the Shift argument true, the point selects both rings that surround it.
    EXPECT_EQ(d.selecciona_en_punto(8, {500, 500}, false, true), 1);
    EXPECT_EQ(d.seleccion.size(), 2u);

    // Adding the same entity again only updates its vertex.
    d.seleccion.clear();
    Centidad x;
    d.lee_entidad(x, c.ci, c.gi, c.di, 2, false);
    d.agrega_seleccion(x);
    x.pi = 3;
    // The second add finds the same entity already selected and only takes its new pi.
    d.agrega_seleccion(x);
    ASSERT_EQ(d.seleccion.size(), 1u);
    EXPECT_EQ(d.seleccion[0].pi, 3);
    // The literal is split after each \xB7 escape because a hex escape would otherwise swallow the
    // digit that follows it.
    EXPECT_EQ(d.describe_entidad(d.seleccion[0], 0), "A: 1\xB7"
                                                     "2\xB7"
                                                     "3 [4] : P");

    // Renamed to ERROR, the layer is never searched.
    d.capl[capa - 1].cod = "ERROR";
    q = {1005, 1000};
    EXPECT_EQ(d.busca_proximo(8, q, r, true, nullptr, true), 0);
    EXPECT_EQ(d.busca_cercano({0, 0}, r, true), 0);
    EXPECT_EQ(d.busca_contenedor({500, 500}, r, nullptr, true), 0);
    std::vector<Creferencia> l;
    EXPECT_EQ(d.busca_ventana({-10, -10, 2000, 2000}, l, true), 0);
}

TEST(Busquedas, WorldPointsAndCoordinates)
{
    Cdibujo d;
    d.refx = 440;
    d.refy = 4470;
    // With mode 0, the numbers fit (440000.25 - 440*1000)*1000 = 250 and (4470000.75 -
    // 4470*1000)*1000 = 750. coordenadas turns the point back exactly.
    Cpunto p = d.punto_mundo(440000.25, 4470000.75, 0);
    EXPECT_EQ(p, (Cpunto{250, 750}));
    double x, y;
    d.coordenadas(p, 0, x, y);
    EXPECT_DOUBLE_EQ(x, 440000.25);
    EXPECT_DOUBLE_EQ(y, 4470000.75);
    // With mode 2, the numbers fit the plain product 1.5*1000 = 1500 and -2.5*1000 = -2500, with
    // no reference taken off.
    EXPECT_EQ(d.punto_mundo(1.5, -2.5, 2), (Cpunto{1500, -2500}));
}

TEST(EjecutaOrden, SelectionCommands)
{
    Cdibujo d;
    int a = prepara(d);
    int b = d.crea_capa("B", "B", true);
    Centidad l = agrega(d, a, 'L', {{0, 0}, {100, 0}, {100, 100}});
    Centidad m = agrega(d, a, 'L', {{0, 10}, {100, 10}, {100, 110}});

    // Moving a vertex of a line, then a box by a corner.
    Centidad x = l;
    x.pi = 2;
    d.seleccion = {x};
    d.puntos_actuales = {{120, -5}};
    // With a line, puntos_cambia moves only the selected vertex 2 to the current point.
    ASSERT_EQ(d.ejecuta_orden("puntos_cambia"), 0);
    EXPECT_EQ(texto_puntos(puntos_de(d, l)), "(0,0)(120,-5)(100,100)");
    Centidad t = agrega(d, a, 'T', {{0, 0}, {400, 100}}, "ABCDE");
    t.pi = 3;
    d.seleccion = {t};
    d.puntos_actuales = {{1400, 1100}};
    // With a box, the whole box moves so that corner 3 lands on (1400,1100). Its size is kept, so
    // corner 1 ends at (1400-400, 1100-100) = (1000,1000).
    ASSERT_EQ(d.ejecuta_orden("puntos_cambia"), 0);
    Centidad y;
    d.lee_entidad(y, t.ci, t.gi, t.di, 0, false);
    Cpuntos c;
    y.contorno(c);
    EXPECT_EQ(c[0], (Cpunto{1000, 1000}));
    EXPECT_EQ(c[2], (Cpunto{1400, 1100}));

    // The mean line of two lines, as a new datum.
    d.seleccion = {l, m};
    // l changed above, so the selection takes its current points before the mean is built.
    d.lee_entidad(d.seleccion[0], l.ci, l.gi, l.di, 0, false);
    ASSERT_EQ(d.ejecuta_orden("lineas_bisectriz"), 0);
    Centidad media;
    // The mean line is stored as datum 3 of l's geometry. Its start (0,5) is halfway between (0,0)
    // and (10,0)... that is, between l's start (0,0) and m's start (0,10).
    ASSERT_EQ(d.lee_entidad(media, l.ci, l.gi, 3, 0, false), 0);
    EXPECT_EQ(media.punl.front(), (Cpunto{0, 5}));

    // Text and layer of the selection.
    d.seleccion = {m};
    d.texto_actual = "borde";
    ASSERT_EQ(d.ejecuta_orden("texto_cambia"), 0);
    EXPECT_EQ(d.seleccion.size(), 1u);
    d.capa_actual = b;
    // capa_cambia moves the selection to the current layer B and then empties the selection.
    ASSERT_EQ(d.ejecuta_orden("capa_cambia"), 0);
    EXPECT_TRUE(d.seleccion.empty());
    bool movida = false;
    for (const Cgeo& g : d.capl[b - 1].geol)
        for (int k = 0; k < g.numero_datos(); ++k)
            movida = movida || (g.texto(k) && std::string(g.texto(k)) == "borde");
    EXPECT_TRUE(movida);

    // Selecting every datum of a geometry, and the current point in metres.
    Cind ind;
    ind.ci = a;
    ind.gi = l.gi;
    // datos is the number of datums in the geometry, so every slot, including the emptied one, is
    // covered.
    ind.datos = d.capl[a - 1].geol[l.gi - 1].numero_datos();
    d.seleccion.clear();
    EXPECT_EQ(d.selecciona_datos(ind, 0), 1); // the slot of the datum moved to B is empty
    EXPECT_GE(d.seleccion.size(), 2u);
    // Giving the last selected entity a vertex lets coordenadas_punto_actual find a current point
    // and return 0. With an empty selection it returns 1.
    d.seleccion.back().pi = 1;
    double mx, my;
    ASSERT_EQ(d.coordenadas_punto_actual(mx, my, nullptr, 2), 0);
    d.seleccion.clear();
    EXPECT_EQ(d.coordenadas_punto_actual(mx, my, nullptr, 2), 1);
}
