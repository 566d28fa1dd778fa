/*
 * Keeps the reports catalogue on disk and builds the variables a report run starts with.
 * carga_catalogo reads "carpetas.prg" through lee_indice_informes, drops reports whose ".xjs" file
 * is gone, inserts the files not yet listed and then applies the folder states saved in the
 * settings; the favourites take the same reader and graba_indice_informes. Every comparison of
 * codes with files or favourites is case-insensitive. The two preludes share variables_cat, which
 * turns typed texts into script literals and typed dates into yyyymmdd numbers through
 * lee_periodo.
 */
#include "app/shell/informes/catinf.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "framework/core/Cdato.h"
#include "framework/core/fecha.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/Archivo.h"
#include "framework/sys/regini.h"

namespace
{

// Written in place of '|' because '|' separates the fields of an index line; campos_cat does not
// turn it back.
constexpr char PARRAFO = '\xB6'; // "¶" stands for "|" inside a field

// Trims spaces, tabs, CR and LF at both ends; an all-blank text gives an empty string.
std::string recorta_cat(const std::string& t)
{
    const size_t i = t.find_first_not_of(" \t\r\n");
    if (i == std::string::npos)
        return {};
    return t.substr(i, t.find_last_not_of(" \t\r\n") - i + 1);
}

std::string mayusculas_cat(std::string t)
{
    for (char& c : t)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return t;
}

std::string sin_barras(std::string t)
{
    std::replace(t.begin(), t.end(), '|', PARRAFO);
    return t;
}

// Always gives at least one field: "" gives one empty field and "1|A|" gives "1", "A" and "". Each
// field is cut to 255 bytes.
std::vector<std::string> campos_cat(const std::string& linea)
{
    std::vector<std::string> r;
    size_t i = 0;
    while (true) {
        const size_t j = linea.find('|', i);
        r.push_back(linea.substr(
            i, std::min<size_t>(j == std::string::npos ? linea.size() - i : j - i, 255)));
        if (j == std::string::npos)
            break;
        i = j + 1;
    }
    return r;
}

// A separator is added only when the folder is not empty and does not already end in one; a null
// folder gives the bare file name.
std::string ruta_cat(const char* carpeta, const char* archivo)
{
    std::string r = carpeta ? carpeta : "";
    if (!r.empty() && r.back() != '/' && r.back() != '\\')
        r += '/';
    return r + archivo;
}

// The error_code overload makes an unreadable path count as missing instead of throwing.
bool existe_cat(const std::string& ruta)
{
    std::error_code e;
    return std::filesystem::exists(a_utf8(ruta), e);
}

// The report files of the folder, names without extension, in listing order.
std::vector<std::string> informes_de_carpeta(const char* carpeta)
{
    std::vector<std::string> r;
    std::error_code e;
    // With the error_code form a missing folder yields no entries. A name needs more than four
    // bytes and ends in ".xjs" in any case, so a file named just ".xjs" is skipped.
    for (const auto& f : std::filesystem::directory_iterator(a_utf8(carpeta ? carpeta : ""), e)) {
        const std::string n = de_utf8(f.path().filename().string());
        if (n.size() > 4 && mayusculas_cat(n.substr(n.size() - 4)) == ".XJS" &&
            f.is_regular_file(e))
            r.push_back(n.substr(0, n.size() - 4));
    }
    // Sorted case-insensitively, so the insertion places carga_catalogo computes do not depend on
    // the file system's order.
    std::sort(r.begin(), r.end(), [](const std::string& a, const std::string& b) {
        return mayusculas_cat(a) < mayusculas_cat(b);
    });
    return r;
}

int graba_texto_cat(const std::string& ruta, const std::string& texto)
{
    return arcgraba_bytes(ruta.c_str(), texto.data(), static_cast<int64_t>(texto.size()));
}

} // namespace

// The first nonblank line must be the current or the older magic line; in the older format
// negative levels are skipped and every entry gets level 0. `lista` is only assigned at the end,
// so any error leaves it as it was.
int lee_indice_informes(const char* archivo, std::vector<Centrada_informe>& lista)
{
    Clis bytes(1);
    if (arclee(archivo, bytes) != 0)
        return -1;
    const std::string texto(bytes.texto(), static_cast<size_t>(bytes.numero()));
    std::vector<Centrada_informe> r;
    size_t i = 0;
    bool primera = true, viejo = false;
    // "<=" lets a last line without '\n' be read; the breaks below stop once that line is done.
    while (i <= texto.size()) {
        size_t j = texto.find('\n', i);
        if (j == std::string::npos)
            j = texto.size();
        const std::string linea = recorta_cat(texto.substr(i, j - i));
        i = j + 1;
        if (linea.empty()) {
            if (j >= texto.size())
                break;
            continue;
        }
        if (primera) {
            primera = false;
            if (linea == MAGICO_INDICE_VIEJO)
                viejo = true;
            else if (linea != MAGICO_INDICE)
                return error_mensaje("%s (%s)", LEN("Formato incorrecto"), archivo);
            continue;
        }
        const std::vector<std::string> f = campos_cat(linea);
        // Lines with fewer than three fields are ignored; a non-numeric level reads as 0 through
        // atoi.
        if (f.size() < 3)
            continue;
        Centrada_informe e;
        const int32_t n = std::atoi(f[0].c_str());
        if (viejo) {
            if (n < 0)
                continue;
            e.nivel = 0;
        } else
            e.nivel = n;
        e.codigo = recorta_cat(f[1]);
        e.descripcion = f[2];
        e.icono = f.size() > 3 ? std::atoi(f[3].c_str()) : 0;
        e.estado = e.carpeta() ? 1 : -1; // folders open until their saved state says
        r.push_back(std::move(e));
        if (j >= texto.size())
            break;
    }
    // A file with no nonblank line at all is also an error.
    if (primera)
        return error_mensaje("%s (%s)", LEN("Formato incorrecto"), archivo);
    lista = std::move(r);
    return 0;
}

// Lines end in CRLF; codes and descriptions get '|' replaced, so each entry writes exactly four
// fields, the icon last.
int graba_indice_informes(const char* archivo, const std::vector<Centrada_informe>& lista,
                          bool favoritos)
{
    std::string t = std::string(MAGICO_INDICE) + "\r\n";
    for (const Centrada_informe& e : lista) {
        if (e.codigo.empty() && e.descripcion.empty())
            continue;
        t += std::to_string(favoritos ? 1 : e.nivel) + "|" + sin_barras(e.codigo) + "|" +
             sin_barras(e.descripcion) + "|" + std::to_string(e.icono) + "\r\n";
    }
    // Any nonzero status from the write becomes -1.
    return graba_texto_cat(archivo, t) != 0 ? -1 : 0;
}

// Only the body before a trailing run of '-', '~' and ' ' is translated; for "Precios --" the body
// is "Precios" and " --" is appended unchanged. An empty body is not translated, and a null
// translation keeps the body.
std::string traduce_descripcion(const std::string& descripcion)
{
    size_t fin = descripcion.size();
    while (fin > 0 && (descripcion[fin - 1] == '-' || descripcion[fin - 1] == '~' ||
                       descripcion[fin - 1] == ' '))
        --fin;
    const std::string cuerpo = descripcion.substr(0, fin);
    const char* t = cuerpo.empty() ? "" : traduce(cuerpo.c_str());
    return std::string(t ? t : cuerpo.c_str()) + descripcion.substr(fin);
}

std::string descripcion_de_informe(const char* archivo)
{
    std::ifstream f(a_utf8(archivo ? archivo : ""), std::ios::binary);
    std::string linea;
    // Only the first line counts and it must start with "////"; the trim also drops the CR that
    // binary mode keeps.
    if (!f || !std::getline(f, linea) || linea.rfind("////", 0) != 0)
        return {};
    return recorta_cat(linea.substr(4));
}

// Steps in this order: read the index (missing means empty), remove stale reports, insert the new
// files, apply the saved folder states. The states come last because they apply only when the
// final folder count matches.
int carga_catalogo(const char* carpeta, std::vector<Centrada_informe>& lista)
{
    std::vector<Centrada_informe> r;
    const std::string indice = ruta_cat(carpeta, INDICE_CATALOGO);
    if (existe_cat(indice) && lee_indice_informes(indice.c_str(), r) != 0)
        return -1;
    const std::vector<std::string> archivos = informes_de_carpeta(carpeta);
    auto hay_archivo = [&](const std::string& c) {
        const std::string m = mayusculas_cat(c);
        return std::any_of(archivos.begin(), archivos.end(),
                           [&](const std::string& a) { return mayusculas_cat(a) == m; });
    };
    // Folders are kept whatever files exist; a listed report stays only while a file of its code
    // exists, compared in upper case.
    r.erase(std::remove_if(
                r.begin(), r.end(),
                [&](const Centrada_informe& e) { return !e.carpeta() && !hay_archivo(e.codigo); }),
            r.end());
    // Each new file goes before the first listed report that follows it in the listing
    // (at the end when none does).
    for (size_t k = 0; k < archivos.size(); ++k) {
        const std::string m = mayusculas_cat(archivos[k]);
        auto esta = [&](const Centrada_informe& e) { return mayusculas_cat(e.codigo) == m; };
        if (std::any_of(r.begin(), r.end(), esta))
            continue;
        // Only reports are compared, folders are passed over. With reports "A" and "C" listed, a
        // new "B" goes before "C" and a new "D" goes at the end.
        size_t donde = r.size();
        for (size_t i = 0; i < r.size() && donde == r.size(); ++i)
            if (!r[i].carpeta() && mayusculas_cat(r[i].codigo) > m)
                donde = i;
        Centrada_informe e;
        e.codigo = archivos[k];
        const std::string d =
            descripcion_de_informe(ruta_cat(carpeta, (archivos[k] + ".xjs").c_str()).c_str());
        // The file name is the description when the file has no "////" first line.
        e.descripcion = d.empty() ? archivos[k] : d;
        r.insert(r.begin() + static_cast<std::ptrdiff_t>(donde), std::move(e));
    }
    aplica_estados_carpetas(carpeta, r);
    lista = std::move(r);
    return 0;
}

int carga_favoritos(const char* carpeta, std::vector<Centrada_informe>& lista)
{
    const std::string indice = ruta_cat(carpeta, INDICE_FAVORITOS);
    if (!existe_cat(indice)) {
        lista.clear();
        return 0;
    }
    return lee_indice_informes(indice.c_str(), lista);
}

namespace
{

// Folders are refused before anything is read or written. Added entries get level 1; the file is
// written even when nothing changed, and `cambiados` is only set when that write succeeds.
int cambia_favoritos(const char* carpeta, const std::vector<Centrada_informe>& sel, bool agrega,
                     int& cambiados)
{
    for (const Centrada_informe& e : sel)
        if (e.carpeta())
            return error_mensaje("%s\n(%s)", LEN("No se pueden seleccionar carpetas al imprimir"),
                                 e.descripcion.c_str());
    std::vector<Centrada_informe> fav;
    if (carga_favoritos(carpeta, fav) != 0)
        return -1;
    int n = 0;
    for (const Centrada_informe& e : sel) {
        const std::string m = mayusculas_cat(e.codigo);
        auto igual = [&](const Centrada_informe& f) { return mayusculas_cat(f.codigo) == m; };
        const auto i = std::find_if(fav.begin(), fav.end(), igual);
        // An add already present, or a removal not present, counts nothing.
        if (agrega && i == fav.end()) {
            Centrada_informe f = e;
            f.nivel = 1;
            fav.push_back(std::move(f));
            ++n;
        } else if (!agrega && i != fav.end()) {
            fav.erase(i);
            ++n;
        }
    }
    if (graba_indice_informes(ruta_cat(carpeta, INDICE_FAVORITOS).c_str(), fav, true) != 0)
        return -1;
    cambiados = n;
    return 0;
}

} // namespace

int agrega_favoritos(const char* carpeta, const std::vector<Centrada_informe>& sel, int& cambiados)
{
    return cambia_favoritos(carpeta, sel, true, cambiados);
}

int elimina_favoritos(const char* carpeta, const std::vector<Centrada_informe>& sel, int& cambiados)
{
    return cambia_favoritos(carpeta, sel, false, cambiados);
}

// The setting "1|0|" splits into "1", "0" and an empty field; blank fields are skipped, so two
// folders get states 1 and 0. A count mismatch leaves every folder at the state it was read with.
void aplica_estados_carpetas(const char* carpeta, std::vector<Centrada_informe>& lista)
{
    const char* t = inilee("imprime", carpeta, "");
    const std::vector<std::string> f = campos_cat(t ? t : "");
    std::vector<int32_t> estados;
    for (const std::string& s : f)
        if (!recorta_cat(s).empty())
            estados.push_back(std::atoi(s.c_str()));
    const auto carpetas = std::count_if(lista.begin(), lista.end(),
                                        [](const Centrada_informe& e) { return e.carpeta(); });
    if (static_cast<size_t>(carpetas) != estados.size() || estados.empty())
        return;
    size_t k = 0;
    for (Centrada_informe& e : lista)
        if (e.carpeta())
            e.estado = estados[k++];
}

// Writes "estado|" per folder in list order, the form aplica_estados_carpetas reads back.
int graba_estados_carpetas(const char* carpeta, const std::vector<Centrada_informe>& lista)
{
    std::string t;
    for (const Centrada_informe& e : lista)
        if (e.carpeta())
            t += std::to_string(e.estado) + "|";
    return inigraba("imprime", carpeta, t.c_str());
}

// "3-7" gives 3 and 7, "5" gives 5 and 0, "-7" gives 0 and 7; anything non-numeric reads as 0.
void lee_paginas(const std::string& texto, int32_t& pagpri, int32_t& pagult)
{
    const size_t g = texto.find('-');
    pagpri = std::atoi(recorta_cat(texto.substr(0, g)).c_str());
    pagult = g == std::string::npos ? 0 : std::atoi(recorta_cat(texto.substr(g + 1)).c_str());
}

// Digits are grouped by '/', '-' or '.'; the appended '/' closes the last group and an empty group
// fails. Two-digit years add 2000. "15/3/24" gives 20240315 to 20240316, "12/2023" gives 20231201
// to 20240101, "2023" gives 20230101 to 20240101.
bool lee_periodo(const std::string& texto, int32_t& inicio, int32_t& fin)
{
    const std::string t = recorta_cat(texto);
    if (t.empty())
        return false;
    std::vector<int32_t> n;
    std::string actual;
    for (char c : t + "/") {
        if (std::isdigit(static_cast<unsigned char>(c)))
            actual += c;
        else if (c == '/' || c == '-' || c == '.') {
            if (actual.empty())
                return false;
            n.push_back(std::atoi(actual.c_str()));
            actual.clear();
        } else
            return false;
    }
    auto ano = [](int32_t a) { return a < 100 ? a + 2000 : a; };
    int32_t d = 1, m = 1, a = 0, paso = 0; // paso: 0 day, 1 month, 2 year
    if (n.size() == 3) {
        d = n[0], m = n[1], a = ano(n[2]);
    } else if (n.size() == 2) {
        m = n[0], a = ano(n[1]), paso = 1;
    } else if (n.size() == 1 && t.size() == 4) {
        a = n[0], paso = 2;
    } else
        return false;
    if (m < 1 || m > 12 || d < 1 || d > dias_mes(m, a) || a < 1)
        return false;
    inicio = a * 10000 + m * 100 + d;
    if (paso == 2)
        fin = (a + 1) * 10000 + 101;
    else if (paso == 1)
        fin = m == 12 ? (a + 1) * 10000 + 101 : a * 10000 + (m + 1) * 100 + 1;
    else if (d < dias_mes(m, a))
        fin = inicio + 1;
    else
        fin = m == 12 ? (a + 1) * 10000 + 101 : a * 10000 + (m + 1) * 100 + 1;
    return true;
}

namespace
{

// The start of the typed period, or 0 when the text is no date.
int32_t fecha_cat(const std::string& t)
{
    int32_t i = 0, f = 0;
    return lee_periodo(t, i, f) ? i : 0;
}

std::string literal_cat(const std::string& t)
{
    return Cdato::Cdato_texto(t.c_str()).literal_script();
}

// One "var name=value;" line each, CRLF-ended; pagact is left out when empty and the page range
// goes through lee_paginas.
std::string variables_cat(const Cvariables_informe& v, const std::string& mascara,
                          const std::string& pagact)
{
    int32_t pri = 0, ult = 0;
    lee_paginas(v.paginas, pri, ult);
    std::string r = "var raiz=" + literal_cat(recorta_cat(v.raiz)) + ";\r\n";
    r += "var mascara=" + literal_cat(mascara) + ";\r\n";
    r += "var fecini=" + std::to_string(fecha_cat(v.fecini)) + ";\r\n";
    r += "var fecfin=" + std::to_string(fecha_cat(v.fecfin)) + ";\r\n";
    if (!pagact.empty())
        r += "var pagact=" + std::to_string(std::atoi(pagact.c_str())) + ";\r\n";
    r += "var pagpri=" + std::to_string(pri) + ";\r\n";
    r += "var pagult=" + std::to_string(ult) + ";\r\n";
    return r;
}

} // namespace

std::string preludio_catalogo(int destino, const Cvariables_informe& v)
{
    std::string mascara = recorta_cat(v.mascara);
    // The catalogue's mask takes '*' as '%'; the selection dialog passes its mask unchanged.
    std::replace(mascara.begin(), mascara.end(), '*', '%');
    return "var destino=" + std::to_string(destino) + ";\r\n" +
           variables_cat(v, mascara, recorta_cat(v.pagact));
}

// A leading CRLF comes first, pagact defaults to "1" and the caller's prelude follows the
// variables.
std::string preludio_seleccion(int destino, const Cvariables_informe& v, const std::string& antes)
{
    const std::string pagact = recorta_cat(v.pagact);
    return "\r\nvar destino=" + std::to_string(destino) + ";\r\n" +
           variables_cat(v, recorta_cat(v.mascara), pagact.empty() ? "1" : pagact) + antes;
}
