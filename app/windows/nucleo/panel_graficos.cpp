/*
 * Does the graphics panel's work that needs no display, on the gra table of graphics and the rcg
 * table that relates graphics to concepts. It provides fixed search statements keyed by button id,
 * renumbers positions after a drag, proposes the next code for a pasted picture, counts and
 * deletes by a code mask, switches a graphic between embedded bytes and a linked file, and
 * prepares the file to open. Writes of several steps run in one Ctransaccion that is confirmed
 * only after the last step succeeds. conmuta_vinculo and archivo_apertura both take the graphic's
 * name and bytes from nombre_grafico and write them with graba_gp. Masks go through comodines_sql
 * before they reach a like parameter.
 */
#include "app/windows/nucleo/panel_graficos.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/budget/graficos.h"
#include "app/db/Cbasedatos.h"
#include "app/db/Ctabla.h"
#include "app/db/Ctransaccion.h"
#include "app/db/consultas.h"
#include "framework/core/Cdato.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/listex.h"
#include "framework/core/listxt.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "platform/ado/Valor.h"

namespace
{

// Pairs a button id of the utilities page with its fixed search; sql_busqueda_graficos scans the
// table in order and returns the first match.
struct Cbusqueda_gra {
    std::int32_t boton;
    const char* sql;
};
// The pul and med columns count as empty when they are null or of zero length; the other searches
// split graphics by vin and by how many rcg rows refer to each.
constexpr Cbusqueda_gra BUSQUEDAS_GRA[] = {
    {684, "select ide from gra where (pul is null or len(pul)=0) order by cod"},
    {685, "select ide from gra where pul is not null and len(pul)>0 order by cod"},
    {686, "select ide from gra where (med is null or len(med)=0) order by cod"},
    {687, "select ide from gra where med is not null and len(med)>0 order by cod"},
    {690, "select ide from gra order by cod"},
    {692, "select ide from gra where vin<>0 order by cod"},
    {693, "select ide from gra where vin=0 order by cod"},
    {694, "select ide from gra where ide not in (select gra from rcg) order by cod"},
    {695, "select ide from gra where ide in (select gra from rcg) order by cod"},
    {696, "select ide from gra where (select count(*) from rcg where rcg.gra=gra.ide)=1 order by "
          "cod"},
    {697, "select ide from gra where (select count(*) from rcg where rcg.gra=gra.ide)>1 order by "
          "cod"},
};

std::string minusculas(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Takes the extension of the last path component only: in "C:\a.b\foto" the only dot is in a
// folder name, so the result is empty; "PLANO.DXF" gives "dxf".
std::string extension_gp(const std::string& ruta)
{
    const size_t b = ruta.find_last_of("/\\");
    const size_t p = ruta.rfind('.');
    if (p == std::string::npos || (b != std::string::npos && p < b))
        return {};
    return minusculas(ruta.substr(p + 1));
}

// Paths are held in 1252 and converted to UTF-8 for the filesystem; with the error_code overload a
// failure reads as absent instead of throwing.
bool existe_gp(const std::string& ruta)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(std::filesystem::u8path(a_utf8(ruta)), ec);
}

// Any nonzero result of arcgraba becomes -1.
int graba_gp(const std::string& ruta, const Clis& bytes)
{
    return arcgraba(ruta.c_str(), bytes) == 0 ? 0 : -1;
}

int sin_mascara()
{
    return error_mensaje("%s", LEN("No hay máscara de gráficos"));
}

} // namespace

const char* sql_busqueda_graficos(std::int32_t boton)
{
    for (const Cbusqueda_gra& b : BUSQUEDAS_GRA)
        if (b.boton == boton)
            return b.sql;
    return nullptr;
}

// Drops every byte up to and including space, so control characters go as well: " 00 *.png "
// becomes "00*.png". Bytes above 127 are kept.
std::string mascara_graficos(const char* texto)
{
    std::string m;
    for (const char* p = texto ? texto : ""; *p; ++p)
        if (static_cast<unsigned char>(*p) > ' ')
            m += *p;
    return m;
}

// Rows with ide <= 0 are skipped but still use up a slot: the list [7, 0, 9] gives pos 0 to 7 and
// pos 20 to 9.
int numera_posiciones(Ctabla& rcg, const Clis& filas)
{
    Ctransaccion t(rcg.base());
    if (const int e = t.inicia())
        return e;
    for (int i = 0; i < filas.numero(); ++i) {
        const std::int32_t ide = *filas.elemento<std::int32_t>(i);
        if (ide <= 0)
            continue;
        Cdato v = Cdato::Cdato_entero(10 * i);
        if (const int e = rcg.modifica_campo(ide, "pos", v, nullptr))
            return e;
    }
    return t.confirma();
}

int reordena_graficos(Ctabla& rcg, Clis& filas, const Clis& seleccion, std::int32_t destino)
{
    // Returns 1, with filas and the table untouched, unless at least one selected position is
    // valid and differs from the target.
    if (destino < 0 || destino >= filas.numero() || seleccion.numero() == 0)
        return 1;
    Clis indices(4);
    for (int i = 0; i < seleccion.numero(); ++i) {
        const std::int32_t p = *seleccion.elemento<std::int32_t>(i);
        if (p >= 0 && p < filas.numero() && p != destino)
            (void)indices.agrega(&p);
    }
    if (indices.numero() == 0)
        return 1;
    (void)indices.agrega(&destino);
    // Works on a copy, so filas changes only after the new positions are written; a failed write
    // leaves the caller's order as it was.
    Clis nuevas(4);
    for (int i = 0; i < filas.numero(); ++i)
        (void)nuevas.agrega(filas.elemento<std::int32_t>(i));
    if (nuevas.mueve_seleccion(indices) != 0)
        return -1;
    if (const int e = numera_posiciones(rcg, nuevas))
        return e;
    filas = std::move(nuevas);
    return 0;
}

std::string codigo_pegado(Ctabgra& tabla, const char* extension)
{
    const std::string ext = extension ? extension : "";
    Clistex codigos;
    // Example: with ext "png" the pattern is "####.png"; the codes "0041.png" and "0007.png" give
    // mayor "0041.png", and the result is "0042.png".
    const ado::Valor p[] = {ado::Valor::texto(comodines_sql(("####." + ext).c_str()))};
    std::string mayor;
    // A failed query counts as having no codes, which gives "0001.ext".
    if (consulta_textos("select cod from gra where cod like ? order by cod desc", tabla.base(),
                        codigos, p) == 0)
        for (int i = 0; i < codigos.numero(); ++i) {
            const std::string c = codigos.texto(i);
            // The pattern's "#" matches any character: keep the codes of four digits.
            if (c.size() == 5 + ext.size() &&
                std::all_of(c.begin(), c.begin() + 4,
                            [](char d) { return d >= '0' && d <= '9'; }) &&
                (mayor.empty() || c.compare(0, 4, mayor, 0, 4) > 0))
                mayor = c;
        }
    if (mayor.empty())
        return "0001." + ext;
    char t[16];
    std::snprintf(t, sizeof t, "%04d", std::atoi(mayor.substr(0, 4).c_str()) + 1);
    return std::string(t) + "." + ext;
}

// n is assigned only at the end, so a blank mask leaves it unchanged.
int cuenta_mascara(Ctabgra& tabla, const std::string& mascara, Ccuenta_mascara& n)
{
    if (mascara.empty())
        return sin_mascara();
    const ado::Valor p[] = {ado::Valor::texto(comodines_sql(mascara.c_str()))};
    Ccuenta_mascara c;
    // Both counts share one wildcard parameter, and the results of entero_sql are stored as they
    // come, without an error check here.
    c.graficos = entero_sql(tabla.base(), "select count(*) from gra where cod like ?", p);
    c.relaciones = entero_sql(
        tabla.base(),
        "select count(*) from rcg where gra in (select ide from gra where cod like ?)", p);
    n = c;
    return 0;
}

int elimina_mascara(Ctabgra& tabla, const std::string& mascara, Cborrado_mascara que)
{
    if (mascara.empty())
        return sin_mascara();
    const ado::Valor p[] = {ado::Valor::texto(comodines_sql(mascara.c_str()))};
    Cbasedatos& bd = tabla.base();
    Ctransaccion t(bd);
    if (const int e = t.inicia())
        return e;
    switch (que) {
    // diapositivas and medias only clear the pul or med column; the graphics and their relations
    // stay.
    case Cborrado_mascara::diapositivas:
        if (const int e = ejecuta_sql("update gra set pul=null where cod like ?", bd, p))
            return e;
        break;
    case Cborrado_mascara::medias:
        if (const int e = ejecuta_sql("update gra set med=null where cod like ?", bd, p))
            return e;
        break;
    // Relations are deleted before graphics, so no rcg row is left pointing at a deleted gra row;
    // relaciones stops after this first statement.
    case Cborrado_mascara::graficos:
    case Cborrado_mascara::relaciones:
        if (const int e = ejecuta_sql(
                "delete * from rcg where gra in (select ide from gra where cod like ?)", bd, p))
            return e;
        if (que == Cborrado_mascara::graficos)
            if (const int e = ejecuta_sql("delete * from gra where cod like ?", bd, p))
                return e;
        break;
    }
    if (const int e = t.confirma())
        return e;
    (void)bd.tras_deshacer();
    return 0;
}

// Name and bytes are fetched first, outside the transaction, because both directions need them.
int conmuta_vinculo(Ctabgra& tabla, std::int32_t ide)
{
    std::string nombre;
    Clis datos(1);
    if (const int e = nombre_grafico(tabla, ide, nombre, datos, GRAFICO_COMPLETO))
        return e;
    Ctransaccion t(tabla.base());
    if (const int e = t.inicia())
        return e;
    // A graphic that is not embedded becomes embedded: its bytes go into ima and its linked file
    // is left on disk.
    if (tabla.vinculo(ide) != VINCULO_INCRUSTADO) {
        if (const int e = tabla.graba_vinculo(ide, VINCULO_INCRUSTADO))
            return e;
        Cdato ima;
        ima.pon_memoria(datos.datos(), datos.numero());
        if (const int e = tabla.modifica_campo(ide, "ima", ima, nullptr))
            return e;
        return t.confirma();
    }
    // An embedded graphic gets a path made of the graphics folder and its name; an empty path from
    // une_ruta_segura returns -1 before anything is written.
    const std::string ruta = une_ruta_segura(tabla.carpeta(), nombre.c_str());
    if (ruta.empty())
        return -1;
    // A file already at that path is kept and the graphic is linked to it; otherwise the folder is
    // created first and then the bytes are written.
    if (!existe_gp(ruta)) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::u8path(a_utf8(tabla.carpeta())), ec);
        if (const int e = graba_gp(ruta, datos))
            return e;
    }
    if (const int e = tabla.graba_vinculo(ide, VINCULO_RUTA))
        return e;
    Cdato ima;
    // ima now holds the path text, without a terminating zero.
    ima.pon_memoria(ruta.data(), static_cast<std::int32_t>(ruta.size()));
    if (const int e = tabla.modifica_campo(ide, "ima", ima, nullptr))
        return e;
    return t.confirma();
}

int archivo_apertura(Ctabgra& tabla, std::int32_t ide, std::string& ruta)
{
    // A graphic that is not embedded opens its own located file, and nothing is copied.
    if (tabla.vinculo(ide) != VINCULO_INCRUSTADO) {
        std::string r;
        if (tabla.localiza(ide, r) < 0)
            return -1;
        // Drawings kept as ...\dxf\PLANTA.dxf open their ...\dwg\PLANTA.dwg when there is one.
        std::string b = r;
        std::replace(b.begin(), b.end(), '\\', '/');
        const std::string m = minusculas(b);
        // The search for "/dxf/" ignores case, but the new path is built from b, so
        // "/Obra/DXF/Planta.DXF" gives "/Obra/dwg/Planta.dwg"; rfind picks the last such folder.
        const size_t k = m.rfind("/dxf/");
        if (extension_gp(b) == "dxf" && k != std::string::npos) {
            std::string dwg = b.substr(0, k) + "/dwg/" + b.substr(k + 5);
            dwg = dwg.substr(0, dwg.size() - 3) + "dwg";
            if (existe_gp(dwg))
                r = dwg;
        }
        ruta = r;
        return 0;
    }
    std::string nombre;
    Clis datos(1);
    if (const int e = nombre_grafico(tabla, ide, nombre, datos, GRAFICO_COMPLETO))
        return e;
    // A folder of its own (mode 0700) and the graphic's own name: nothing another user or
    // an earlier opening left there is ever opened or overwritten.
    std::error_code ec;
    std::string plantilla =
        (std::filesystem::temp_directory_path(ec) / "cubrel-grafico-XXXXXX").string();
    // mkdtemp fills in the XXXXXX in place, so plantilla then names the folder it created.
    if (ec || !mkdtemp(plantilla.data()))
        return error_mensaje("%s", LEN("No se puede crear el directorio temporal"));
    // The folder path is turned back from UTF-8 into 1252 before the name is appended.
    const std::string destino = une_ruta_segura(de_utf8(plantilla), nombre.c_str());
    if (destino.empty())
        return -1;
    if (const int e = graba_gp(destino, datos))
        return e;
    ruta = destino;
    return 0;
}

bool tipo_apertura_seguro(const char* ruta)
{
    static const char* const SEGUROS[] = {
        "jpg", "jpeg", "png", "gif", "bmp", "tif", "tiff", "webp", "svg", "emf", "wmf",
        "dxf", "dwg", "pdf", "txt", "rtf", "odt", "ods", "odg", "doc", "docx", "xls", "xlsx",
        "ppt", "pptx", "csv", "mp3", "mp4", "avi", "wav"};
    // The extension is lower-cased first, so "PLANO.PDF" is accepted; a file without an extension
    // never is.
    const std::string e = extension_gp(ruta ? ruta : "");
    for (const char* s : SEGUROS)
        if (e == s)
            return true;
    return false;
}

std::string programa_graides(const Clis& ides)
{
    // Example: ides 3 and 12 give "var graides=[3,12];", and an empty list gives "var
    // graides=[];".
    std::string t = "var graides=[";
    for (int i = 0; i < ides.numero(); ++i) {
        if (i)
            t += ",";
        t += std::to_string(*ides.elemento<std::int32_t>(i));
    }
    return t + "];";
}
