// Measurement lines as the FIEBDC-3 `~M` line group: the writer, the reader and the
// conversion of tab-separated text.
#include <cctype>
#include <cmath>
#include <string>
#include <vector>

#include "app/budget/Cpresupuesto.h"
#include "app/works/gesmed.h"
#include "app/works/intern/medtexto.h"
#include "framework/core/lengua.h"
#include "framework/core/mem.h"
#include "framework/core/numtex.h"

namespace
{

// The middle dot of code page 1252. It brackets a line kind that has no type code, as "·C·" at the
// start of a written comment, and the reader looks for the same byte.
constexpr char PUNTO_MEDIO_BC3 = '\xB7';

// Drops every byte up to and including the blank at both ends, so control characters go too; bytes
// from 0x80 up are kept because the comparison is unsigned.
std::string_view recorta_bc3(std::string_view t)
{
    while (!t.empty() && static_cast<unsigned char>(t.front()) <= ' ')
        t.remove_prefix(1);
    while (!t.empty() && static_cast<unsigned char>(t.back()) <= ' ')
        t.remove_suffix(1);
    return t;
}

// The field up to the next separator, consumed from `t`; the rest of the text when none.
std::string_view toma_campo_bc3(std::string_view& t, char sep)
{
    // Example: t = "a|b|" with sep '|' returns "a" and leaves "b|". With no separator left, the
    // whole rest is returned and t becomes empty, so a loop over fields always ends.
    const size_t p = t.find(sep);
    const std::string_view r = t.substr(0, p);
    t.remove_prefix(p == std::string_view::npos ? t.size() : p + 1);
    return r;
}

} // namespace

int gesmed::exporta_bc3(std::string& salida, bool registro)
{
    (void)expande(0);
    const int decd = decimales_dimension();
    // The frame is "~M", two empty fields, the total (empty when zero) and the line group, which
    // the final '|' closes.
    if (registro) {
        salida += "~M|||";
        if (total != 0)
            salida += real_texto(total, -1);
        salida += '|';
    }
    for (const Clinmed& l : lineas) {
        // 'P', 'T' and 'E' go out as type codes 1, 2 and 3; any other kind leaves the type field
        // empty and is carried by the dotted prefix instead.
        switch (l.tipo) {
        case 'P':
            salida += '1';
            break;
        case 'T':
            salida += '2';
            break;
        case 'E':
            salida += '3';
            break;
        default:
            break;
        }
        salida += '\\';
        if (l.tipo != 0 && l.tipo != 'P' && l.tipo != 'T' && l.tipo != 'E') {
            salida += PUNTO_MEDIO_BC3;
            salida += l.tipo;
            salida += PUNTO_MEDIO_BC3;
        }
        std::string t = l.texto;
        if (l.tipo == 'E')
            decimal_a_punto(t);
        limpia_separadores(t);
        salida += t;
        salida += '\\';
        // Column 0 is written even when zero; columns 1 to 3 use the dimension decimals and stay
        // empty when zero. A line with units only therefore ends in its units followed by four
        // backslashes.
        salida += real_texto(l.valor[0], -1);
        salida += '\\';
        for (int j = 1; j < 4; ++j) {
            if (l.valor[j] != 0)
                salida += real_texto(l.valor[j], decd);
            salida += '\\';
        }
    }
    if (registro)
        salida += '|';
    return 0;
}

int gesmed::importa_bc3(std::string_view texto, bool registro)
{
    // Without the frame, the whole text is the line group. With it, the first field must be "~M",
    // and the three fields after it (two empty ones and the total, as the writer puts them) are
    // skipped.
    std::string_view grupo = texto;
    if (registro) {
        std::string_view r = texto;
        if (recorta_bc3(toma_campo_bc3(r, '|')) != "~M")
            return error_mensaje("BDC %s", LEN("Incorrecto"));
        for (int i = 0; i < 3; ++i)
            (void)toma_campo_bc3(r, '|');
        grupo = toma_campo_bc3(r, '|');
    }
    // The list is cleared before parsing, so after an error the lines read before it remain. The
    // mask starts with the units column and gains bit j for each column j that is given in any
    // line.
    limpia();
    mascara = MED_UNIDADES;
    while (!recorta_bc3(grupo).empty()) {
        Clinmed l;
        std::string tipo(recorta_bc3(toma_campo_bc3(grupo, '\\')));
        for (char& c : tipo)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // Example: "1" becomes 'P', and "e", once uppercased, becomes 'E'. An unknown or empty
        // type field gives kind 0, which the comment prefix may still change.
        switch (tipo.empty() ? 0 : tipo[0]) {
        case '1':
            l.tipo = 'P';
            break;
        case '2':
            l.tipo = 'T';
            break;
        case '3':
            l.tipo = 'E';
            break;
        case 'P':
        case 'S':
        case 'T':
        case 'E':
        case 'G':
        case 'C':
            l.tipo = tipo[0];
            break;
        default:
            break;
        }
        std::string_view comentario = toma_campo_bc3(grupo, '\\');
        // The kind prefix this writer puts before the text of the kinds without a type
        // code; the subtotal's is read too, so that the lines read back as written.
        if (comentario.size() >= 3 && comentario[0] == PUNTO_MEDIO_BC3 &&
            comentario[2] == PUNTO_MEDIO_BC3 &&
            (comentario[1] == 'C' || comentario[1] == 'G' || comentario[1] == 'S')) {
            l.tipo = comentario[1];
            comentario.remove_prefix(3);
        } else if (!comentario.empty() && comentario[0] == '@') {
            l.tipo = 'G';
            comentario.remove_prefix(1);
        }
        l.texto.assign(comentario);
        if (l.tipo == 'E')
            punto_a_decimal(l.texto);
        // An empty value field keeps 0 and leaves its mask bit alone. The negated test also
        // rejects NaN, which fails every comparison.
        for (int j = 0; j < 4; ++j) {
            const std::string_view v = recorta_bc3(toma_campo_bc3(grupo, '\\'));
            if (v.empty())
                continue;
            l.valor[j] = medicion::lee_real(v);
            if (!(std::fabs(l.valor[j]) <= MED_VALOR_MAXIMO))
                return error_mensaje("%s (%s)", LEN("Número fuera de rango"),
                                     std::string(v.substr(0, 64)).c_str());
            mascara |= static_cast<uint8_t>(1 << j);
        }
        lineas.push_back(std::move(l));
    }
    return 0;
}

void texto_a_bc3(std::string& texto)
{
    for (char& c : texto)
        if (c == '\t')
            c = '~';
    // "~M" and three empty fields, so the three fields the reader skips are empty and the group
    // follows them.
    std::string r = "~M||||";
    std::string_view t = texto;
    while (!t.empty()) {
        std::string_view linea = toma_campo_bc3(t, '\n');
        if (!linea.empty() && linea.back() == '\r')
            linea.remove_suffix(1);
        // At most five fields; a line without any counts as one empty field.
        std::vector<std::string_view> campos;
        // A sixth column and any after it are dropped, because the fifth field ends at the next
        // '~'.
        for (size_t ini = 0; campos.size() < 5;) {
            const size_t p = linea.find('~', ini);
            campos.push_back(linea.substr(ini, p == std::string_view::npos ? p : p - ini));
            if (p == std::string_view::npos)
                break;
            ini = p + 1;
        }
        // A pasted '|' or '\\' would cut the group: made 0xDE as in written comments.
        std::string comentario(campos[0]);
        limpia_separadores(comentario);
        // Each line gets an empty type field (kind 0 when read back), its comment and exactly four
        // value fields. For example, "Muro\t2\t3" gives "\Muro\", the two numbers each followed by
        // '\', and then two more '\'.
        r += '\\';
        r += comentario;
        r += '\\';
        for (size_t n = 1; n < campos.size(); ++n) {
            const std::string c(campos[n]);
            r += real_texto(texto_a_real(c.c_str()), -1);
            r += '\\';
        }
        r.append(5 - campos.size(), '\\');
    }
    r += '|';
    texto = std::move(r);
}
