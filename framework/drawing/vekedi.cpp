// The edit commands of the drawing, run by name on the edit state and the selection, and the
// application of a finished drag of the selection.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "framework/core/busca.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/drawing/dibujo.h"
#include "framework/drawing/transforma.h"

namespace
{

int rechaza(const char* mensaje)
{
    // Sets the message as the error and returns -1, the rejection code of ejecuta_orden.
    error_pon(mensaje);
    return -1;
}

// The raw points of a box from its four corners: origin, opposite corner, base-line end.
Cpuntos de_esquinas(const Cpuntos& c)
{
    // Needs at least four corners; c[1] is dropped.
    return {c[0], c[2], c[3]};
}

// Edit points: a line's vertices (the first again at the end when closed), a box's corners.
Cpuntos puntos_edicion(const Centidad& e)
{
    Cpuntos c;
    if (e.tip == 'L') {
        c = e.punl;
        // The closing repeat is added only when there is a first point to repeat.
        if (e.cerrada && !c.empty())
            c.push_back(c.front());
    } else {
        e.contorno(c);
    }
    return c;
}

// Points at equal fractions of the length of a polyline.
Cpuntos remuestrea(const Cpuntos& p, size_t n)
{
    // acum[i] is the length along p up to p[i]. For p = (0,0),(10,0),(10,10) and n=3, the targets
    // 0, 10 and 20 give back exactly those three points. n=1 gives the first point. Callers pass
    // at least two points.
    std::vector<double> acum(1, 0.0);
    for (size_t i = 1; i < p.size(); ++i)
        acum.push_back(acum.back() + std::sqrt(double(distancia2(p[i - 1], p[i]))));
    Cpuntos r;
    for (size_t k = 0; k < n; ++k) {
        double d = n > 1 ? acum.back() * double(k) / double(n - 1) : 0;
        size_t i = 1;
        // Finds the first segment whose end reaches distance d, stopping at the last segment.
        while (i + 1 < p.size() && acum[i] < d)
            ++i;
        // A zero-length segment uses f=0 to avoid dividing by zero.
        double l = acum[i] - acum[i - 1], f = l > 0 ? (d - acum[i - 1]) / l : 0;
        r.push_back({redondea(p[i - 1].x + f * (double(p[i].x) - p[i - 1].x)),
                     redondea(p[i - 1].y + f * (double(p[i].y) - p[i - 1].y))});
    }
    return r;
}

// The line halfway between two lines (the second taken in the direction closer to the first).
int linea_media(const Cpuntos& a, const Cpuntos& b, Cpuntos& r)
{
    if (a.size() < 2 || b.size() < 2)
        return error_pon(LEN("Pocos puntos")), -1;
    Cpuntos bb = b;
    // b is reversed when pairing its ends crosswise is shorter. For a=(0,0)-(10,0) and
    // b=(10,5)-(0,5), reversing pairs (0,0) with (0,5).
    if (double(distancia2(a.front(), b.front())) + double(distancia2(a.back(), b.back())) >
        double(distancia2(a.front(), b.back())) + double(distancia2(a.back(), b.front())))
        std::reverse(bb.begin(), bb.end());
    // Both lines are resampled to the larger point count, so points pair up by fraction of length
    // even when the counts differ.
    const size_t n = std::max(a.size(), bb.size());
    Cpuntos x = remuestrea(a, n), y = remuestrea(bb, n);
    r.clear();
    for (size_t i = 0; i < n; ++i)
        r.push_back({acota((int64_t(x[i].x) + y[i].x) / 2), acota((int64_t(x[i].y) + y[i].y) / 2)});
    return 0;
}

bool nombre_igual(const char* orden, const char* nombre, int n = -1)
{
    // The first byte is checked before compara_texto. n limits the compare to a prefix, which lets
    // names like "bloque_espejoX" carry a suffix.
    return orden[0] == nombre[0] && compara_texto(orden, nombre, 0, n) == 0;
}

} // namespace

// Runs one edit command by name. It returns 0 on success, -1 through rechaza, or the code from the
// first failing edit call, and it stops at that failure.
int Cdibujo::ejecuta_orden(const char* orden)
{
    if (!orden || !*orden)
        return rechaza(LEN("Función desconocida"));
    // The centre of the current zoom is found in 64 bits. It is the default position for commands
    // given no points.
    const int32_t cx = acota(zoom_actual.x0 + (int64_t(zoom_actual.x1) - zoom_actual.x0) / 2);
    const int32_t cy = acota(zoom_actual.y0 + (int64_t(zoom_actual.y1) - zoom_actual.y0) / 2);
    const int64_t w = int64_t(zoom_actual.x1) - zoom_actual.x0;
    const int64_t h = int64_t(zoom_actual.y1) - zoom_actual.y0;
    // A zero-width zoom counts as no zoom at all.
    const bool hay_zoom = w != 0;
    // Creates the entity with the current code and layer and adds it. The selection then becomes
    // just the new entity.
    auto crea = [&](char tip, int bloi, const char* texto, const Cpuntos& pl) -> int {
        Centidad e;
        if (int r = crea_entidad(e, tip, codigo_actual, capa_actual, bloi, pl, texto))
            return r;
        if (int r = agrega_entidad(e))
            return r;
        seleccion.clear();
        seleccion.push_back(e);
        return 0;
    };
    const int nsel = static_cast<int>(seleccion.size());

    if (nombre_igual(orden, "texto_nuevo") || nombre_igual(orden, "bloque_nuevo")) {
        // The first letter tells texto_nuevo from bloque_nuevo.
        const bool texto = orden[0] == 't';
        if (!capa_actual)
            return rechaza(LEN("No hay capa actual"));
        if (texto && texto_actual.empty())
            return rechaza(LEN("No hay texto actual"));
        if (!texto && !bloque_actual)
            return rechaza(LEN("No hay bloque actual"));
        Cpuntos pl = puntos_actuales;
        // With no points given, the text or block goes at the centre of the view.
        if (pl.empty()) {
            if (!hay_zoom)
                return rechaza(LEN("No hay zoom actual"));
            pl.push_back({cx, cy});
        }
        return texto ? crea('T', 0, texto_actual.c_str(), pl)
                     : crea('B', bloque_actual, nullptr, pl);
    }
    if (nombre_igual(orden, "linea_nueva") || nombre_igual(orden, "circulo_nuevo")) {
        if (!capa_actual)
            return rechaza(LEN("No hay capa actual"));
        Cpuntos pl = puntos_actuales;
        // Fewer than two points means the view must supply defaults.
        if (pl.size() < 2 && !hay_zoom)
            return rechaza(LEN("No hay zoom actual"));
        const bool linea = orden[0] == 'l';
        if (pl.empty()) {
            if (linea) {
                // The default line is horizontal, half the view wide and centred. A circle gets a
                // square of side min(w,h)/4: for an 8000x4000 view the line spans cx±2000 and the
                // circle box is cx±500.
                pl = {{acota(cx - w / 4), cy}, {acota(cx + w / 4), cy}};
            } else {
                const int64_t r = std::min(w, h) / 8;
                pl = {{acota(cx - r), acota(cy - r)}, {acota(cx + r), acota(cy + r)}};
            }
        } else if (pl.size() == 1) {
            pl.push_back({cx, cy});
        }
        return crea(linea ? 'L' : 'C', 0, nullptr, pl);
    }
    if (nombre_igual(orden, "ortofoto_nueva")) {
        if (!capa_actual)
            return rechaza(LEN("No hay capa actual"));
        if (texto_actual.empty())
            return rechaza(LEN("No hay texto actual"));
        Cpuntos pl = puntos_actuales;
        if (pl.empty()) {
            if (!hay_zoom)
                return rechaza(LEN("No hay zoom actual"));
            // The default box spans half the smaller side of the view, centred.
            const int64_t d = std::min(w, h) / 4;
            pl = {{acota(cx - d), acota(cy - d)}, {acota(cx + d), acota(cy + d)}};
        }
        return crea('F', 0, texto_actual.c_str(), pl);
    }
    if (nombre_igual(orden, "capa_cambia")) {
        if (!capa_actual)
            return rechaza(LEN("No hay capa actual"));
        if (nsel < 1)
            return rechaza(LEN("Seleccione entidades e introduzca la capa actual"));
        // Stops at the first failure, leaving earlier entities already moved. The selection is
        // cleared only on full success.
        for (Centidad& e : seleccion)
            if (int r = cambia_capa(e, capa_actual))
                return r;
        seleccion.clear();
        return 0;
    }
    if (nombre_igual(orden, "bloque_cambia")) {
        if (!bloque_actual)
            return rechaza(LEN("No hay bloque actual"));
        if (nsel < 1)
            return rechaza(LEN("Seleccione bloques e introduzca el bloque actual"));
        for (Centidad& e : seleccion)
            if (int r = cambia_bloque(e, bloque_actual))
                return r;
        seleccion.clear();
        return 0;
    }
    if (nombre_igual(orden, "texto_cambia")) {
        if (nsel < 1)
            return rechaza(LEN("Seleccione entidades e introduzca el texto actual"));
        // Unlike capa_cambia, the selection is kept afterwards.
        for (Centidad& e : seleccion)
            if (int r = cambia_texto(e, texto_actual.c_str()))
                return r;
        return 0;
    }
    // Moves the current point (pi) of the last selected entity to the first entered point.
    if (nombre_igual(orden, "puntos_cambia")) {
        if (nsel < 1 || seleccion.back().pi < 1 || puntos_actuales.empty())
            return rechaza(LEN("Seleccione un punto en una línea e introduzca su coordenada"));
        Centidad& e = seleccion.back();
        Cpuntos E = puntos_edicion(e);
        const int i = e.pi;
        if (i > static_cast<int>(E.size()))
            return rechaza(LEN("Seleccione un punto en una línea e introduzca su coordenada"));
        const Cpunto Q = puntos_actuales[0];
        // For a line only that vertex changes. The extra point of a closed line maps to vertex 1
        // and is dropped before saving.
        if (e.tip == 'L') {
            // A closed line's repeated first point stands for its first vertex.
            const int k = e.cerrada && i == static_cast<int>(E.size()) ? 1 : i;
            if (e.cerrada)
                E.pop_back();
            E[k - 1] = Q;
            return cambia_puntos(e, E, -1);
        }
        // Other types are moved whole, so that their picked corner lands on Q. A corner at (10,10)
        // and Q=(15,30) shift every corner by (5,20). Four corners are turned back into raw
        // points.
        const int64_t dx = int64_t(Q.x) - E[i - 1].x, dy = int64_t(Q.y) - E[i - 1].y;
        for (Cpunto& p : E)
            p = desplaza_punto(p, dx, dy);
        return cambia_puntos(e, E.size() == 4 ? de_esquinas(E) : E, -1);
    }
    if (nombre_igual(orden, "punto_inserta") || nombre_igual(orden, "punto_elimina") ||
        nombre_igual(orden, "linea_parte")) {
        const char* mensaje = orden[0] == 'l' ? LEN("Seleccione un punto no extremo en una línea")
                                              : LEN("Seleccione un punto en una línea");
        // All three need exactly one selected line with a current point.
        if (nsel != 1 || seleccion[0].pi < 1 || seleccion[0].tip != 'L')
            return rechaza(mensaje);
        Centidad& e = seleccion[0];
        Cpuntos P = e.punl;
        const int n = static_cast<int>(P.size()), i = e.pi;
        if (i > n)
            return rechaza(mensaje);
        // orden[6] is 'i' only in "punto_inserta"; in "punto_elimina" it is 'e' and in
        // "linea_parte" 'p'.
        if (orden[6] == 'i') { // punto_inserta
            // The midpoint to the next vertex is inserted after vertex i. At the last vertex the
            // previous step is repeated: (0,0),(10,0) gives (20,0).
            Cpunto q = i < n ? Cpunto{acota((int64_t(P[i - 1].x) + P[i].x) / 2),
                                      acota((int64_t(P[i - 1].y) + P[i].y) / 2)}
                             : Cpunto{acota(2 * int64_t(P[i - 1].x) - P[i - 2].x),
                                      acota(2 * int64_t(P[i - 1].y) - P[i - 2].y)};
            P.insert(P.begin() + i, q);
            return cambia_puntos(e, P, -1);
        }
        if (orden[0] == 'p') { // punto_elimina
            // A line keeps at least two points.
            if (n < 3)
                return rechaza(mensaje);
            P.erase(P.begin() + (i - 1));
            return cambia_puntos(e, P, -1);
        }
        // A closed line is opened at vertex i, rotated to start after it and end on it. [A,B,C,D]
        // with i=2 gives [C,D,A,B], and pi becomes n, the split vertex.
        if (e.cerrada) {
            Cpuntos r(P.begin() + i, P.end());
            r.insert(r.end(), P.begin(), P.begin() + i);
            e.pi = n;
            return cambia_puntos(e, r, 0);
        }
        // Vertex i ends both parts. The original keeps the tail b, and the head a is added as a
        // new entity copied from e. An end vertex leaves one part below two points and is
        // rejected.
        Cpuntos a(P.begin(), P.begin() + i), b(P.begin() + (i - 1), P.end());
        if (a.size() < 2 || b.size() < 2)
            return rechaza(mensaje);
        if (int r = cambia_puntos(e, b, -1))
            return r;
        Centidad x = e;
        return agrega_puntos(x, a, false, nullptr);
    }
    if (nombre_igual(orden, "linea_invierte")) {
        if (nsel != 1 || seleccion[0].tip != 'L')
            return rechaza(LEN("Seleccione una línea"));
        Cpuntos P = seleccion[0].punl;
        std::reverse(P.begin(), P.end());
        return cambia_puntos(seleccion[0], P, -1);
    }
    if (nombre_igual(orden, "lineas_une")) {
        const char* mensaje = LEN("Seleccione líneas abiertas con extremos coincidentes");
        if (nsel < 2)
            return rechaza(mensaje);
        // Repeatedly merges the second selected line into the first until one remains. A failure
        // midway leaves the earlier merges in place.
        while (seleccion.size() > 1) {
            Centidad& A = seleccion[0];
            Centidad& B = seleccion[1];
            if (!A.di || !B.di || A.tip != 'L' || B.tip != 'L' || A.cerrada || B.cerrada ||
                A.punl.empty() || B.punl.empty())
                return rechaza(mensaje);
            const Cpuntos& a = A.punl;
            const Cpuntos& b = B.punl;
            Cpuntos R;
            // The shared end is kept once. a=[Q,P] with b=[Q,R] gives [P,Q,R], and a=[P,Q] with
            // b=[Q,R] also gives [P,Q,R].
            if (a.front() == b.front()) {
                R.assign(a.rbegin(), a.rend() - 1);
                R.insert(R.end(), b.begin(), b.end());
            } else if (a.front() == b.back()) {
                R.assign(b.begin(), b.end() - 1);
                R.insert(R.end(), a.begin(), a.end());
            } else if (a.back() == b.front()) {
                R.assign(a.begin(), a.end() - 1);
                R.insert(R.end(), b.begin(), b.end());
            } else if (a.back() == b.back()) {
                R.assign(a.begin(), a.end() - 1);
                R.insert(R.end(), b.rbegin(), b.rend());
            } else {
                return rechaza(mensaje);
            }
            // B goes only once A holds the joined line.
            if (int r = cambia_puntos(A, R, -1))
                return r;
            // quita_seleccion(1) shifts the next line into place for the following pass.
            elimina_entidad(seleccion[1]);
            quita_seleccion(1);
        }
        return 0;
    }
    if (nombre_igual(orden, "lineas_bisectriz")) {
        // Both lines must be open, or both closed, since the result takes the first line's
        // closedness.
        if (nsel != 2 || seleccion[0].tip != 'L' || seleccion[1].tip != 'L' ||
            seleccion[0].cerrada != seleccion[1].cerrada)
            return rechaza(LEN("Seleccione dos líneas"));
        Cpuntos m;
        if (int r = linea_media(seleccion[0].punl, seleccion[1].punl, m))
            return r;
        // The new line is added as a copy of the first line, with its properties.
        Centidad x = seleccion[0];
        return agrega_puntos(x, m, x.cerrada, nullptr);
    }
    if (nombre_igual(orden, "bloque_espejo", 13)) {
        const char* mensaje = LEN("Seleccione entidades y una coordenada o un punto en la última");
        if (nsel < 1)
            return rechaza(mensaje);
        // The suffix 'X' mirrors x across the vertical line through M; anything else mirrors y.
        // With M.x=100, p.x=130 becomes 70.
        const bool eje_x = std::strlen(orden) > 13 && orden[13] == 'X';
        Cpunto M;
        // M is the first entered point, or else the last selected entity's current point.
        if (!puntos_actuales.empty())
            M = puntos_actuales[0];
        else if (punto_actual(M, nullptr))
            return rechaza(mensaje);
        // Raw points are mirrored, entity by entity, stopping at the first failure.
        for (Centidad& e : seleccion) {
            Cpuntos P = e.punl;
            for (Cpunto& p : P)
                if (eje_x)
                    p.x = acota(2 * int64_t(M.x) - p.x);
                else
                    p.y = acota(2 * int64_t(M.y) - p.y);
            if (int r = cambia_puntos(e, P, -1))
                return r;
        }
        return 0;
    }
    // Keeps the picked corner fixed and rebuilds the box at the angle after the 13-character
    // prefix. atoi turns non-numeric text into 0.
    if (nombre_igual(orden, "bloque_angulo", 13)) {
        const char* mensaje = LEN("Seleccione un punto en un bloque o texto");
        if (nsel != 1 || seleccion[0].pi < 1 ||
            (seleccion[0].tip != 'B' && seleccion[0].tip != 'T'))
            return rechaza(mensaje);
        Centidad& e = seleccion[0];
        Cpuntos C;
        if (e.contorno(C) != 4 || e.pi > 4)
            return rechaza(mensaje);
        const int A = std::atoi(orden + 13);
        if (A != 0 && A != 90 && A != 180 && A != 270)
            return rechaza(mensaje);
        // W is the base length (corner 1 to 4) and H the height (corner 1 to 2).
        const int64_t W = redondea(std::sqrt(double(distancia2(C[3], C[0]))));
        const int64_t H = redondea(std::sqrt(double(distancia2(C[1], C[0]))));
        int64_t ox = C[e.pi - 1].x, oy = C[e.pi - 1].y;
        // Corners 2 and 3 lie H above the base and 3 and 4 lie W along it, so the origin is found
        // by stepping back in the new direction. For A=0, picked corner 3 at (500,300), W=400 and
        // H=100 give the origin (100,200).
        if (e.pi == 2 || e.pi == 3) {
            if (A == 0)
                oy -= H;
            else if (A == 90)
                ox += H;
            else if (A == 180)
                oy += H;
            else
                ox -= H;
        }
        if (e.pi == 3 || e.pi == 4) {
            if (A == 0)
                ox -= W;
            else if (A == 90)
                oy -= W;
            else if (A == 180)
                ox += W;
            else
                oy += W;
        }
        // bx,by is the base end and px,py the opposite corner, giving raw points in the order
        // origin, opposite corner, base end.
        int64_t bx, by, px, py;
        if (A == 0) {
            bx = ox + W;
            by = oy;
            px = bx;
            py = by + H;
        } else if (A == 90) {
            bx = ox;
            by = oy + W;
            px = bx - H;
            py = by;
        } else if (A == 180) {
            bx = ox - W;
            by = oy;
            px = bx;
            py = by - H;
        } else {
            bx = ox;
            by = oy - W;
            px = bx + H;
            py = by;
        }
        return cambia_puntos(
            e, {{acota(ox), acota(oy)}, {acota(px), acota(py)}, {acota(bx), acota(by)}}, -1);
    }
    return rechaza(LEN("Función desconocida"));
}

// Applies a finished drag. With iman set, the end point snaps first. a.redibujo is only ever
// raised, and ends at least 1.
int Cdibujo::aplica_arrastre(Carrastre_vista& a)
{
    if (iman)
        ajusta_punto(a.tolerancia, a.fin);
    const int64_t dx = int64_t(a.fin.x) - a.inicio.x, dy = int64_t(a.fin.y) - a.inicio.y;
    auto redibuja = [&](int nivel) { a.redibujo = std::max(a.redibujo, nivel); };
    switch (a.modo) {
    case 3: {
        // Every selected entity's raw points shift by the drag, then one list call saves them all.
        for (Centidad& e : seleccion)
            for (Cpunto& p : e.punl)
                p = desplaza_punto(p, dx, dy);
        if (int r = cambia_puntos_lista(seleccion))
            return r;
        redibuja(3);
        break;
    }
    case 4: {
        // Each entity gets a shifted copy, added with its properties. With opcion_texto a non-null
        // result of incrementa_numero replaces the text. The selection becomes the copies only
        // when every copy succeeds.
        std::vector<Centidad> copias;
        for (const Centidad& e : seleccion) {
            Cpuntos P = e.punl;
            for (Cpunto& p : P)
                p = desplaza_punto(p, dx, dy);
            std::string t = e.texto() ? e.texto() : "";
            if (opcion_texto && !t.empty())
                if (const char* n = incrementa_numero(t.c_str(), false))
                    t = n;
            Centidad x = e;
            if (int r = agrega_puntos(x, P, e.cerrada, t.empty() ? nullptr : t.c_str()))
                return r;
            copias.push_back(x);
        }
        redibuja(3);
        seleccion = copias;
        break;
    }
    case 5:
    case 6:
    case 7:
        // Only entities with a raw point equal to inicio are edited, at its first occurrence. Mode
        // 5 moves it, 6 inserts fin after it and 7 before it.
        for (Centidad& e : seleccion) {
            Cpuntos P = e.punl;
            auto it = std::find(P.begin(), P.end(), a.inicio);
            if (it == P.end())
                continue;
            int k = static_cast<int>(it - P.begin());
            if (a.modo == 5) {
                *it = a.fin;
            } else if (a.modo == 6) {
                P.insert(it + 1, a.fin);
                ++k;
            } else {
                P.insert(it, a.fin);
            }
            if (int r = cambia_puntos(e, P, -1))
                return r;
            // pi becomes the 1-based index of the moved or new point. A match at index 2 gives pi
            // 3 for modes 5 and 7, and 4 for mode 6.
            e.pi = k + 1;
        }
        break;
    case 8:
    case 9:
    case 10:
    case 11: {
        // Acts only on the first selected entity, which must have a four-corner outline.
        if (seleccion.empty())
            break;
        Centidad& e = seleccion[0];
        Cpuntos c;
        if (e.contorno(c) != 4)
            return condicion_rota("pl.num!=4", "vek_edi", 56);
        const Cpunto N = a.ancla, S = a.inicio, C = a.fin;
        Ctransforma T;
        // Mode 8 maps N-S onto N-R, where R lies on N→C at distance |NS|. Mode 9 uses the foot of
        // C on line N-S. Mode 10 maps N-S onto N-C. Mode 11 applies T as constructed.
        if (a.modo == 8) {
            Cpunto R = Crecta(N, C).a_distancia(std::sqrt(double(distancia2(S, N))));
            T.segmento(N, S, N, R);
        } else if (a.modo == 9) {
            Cpunto R;
            Crecta(N, S).pie(C, R, false);
            T.segmento(N, S, N, R);
        } else if (a.modo == 10) {
            T.segmento(N, S, N, C);
        }
        for (Cpunto& p : c)
            p = T.aplica(p);
        // The transformed corners are turned back into raw points.
        if (int r = cambia_puntos(e, de_esquinas(c), -1))
            return r;
        redibuja(3);
        break;
    }
    default:
        break;
    }
    // Any finished drag asks for at least a level-1 redraw.
    redibuja(1);
    return 0;
}
