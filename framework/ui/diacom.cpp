/*
 * Common dialogs for opening and saving files, choosing a folder, a font, a colour and a printer.
 * Each is answered first by persona().responde and only otherwise by a non-native Qt dialog. While
 * a Qt dialog runs, a scoped Cmodal makes the owner window exclusive and releases it when the
 * scope ends. File dialogs parse the filter with lee_filtro, choose a start folder with
 * carpeta_inicial and ask through pide_archivo; the folder used is remembered under
 * "actual"/"ultimo". pagina_ayuda_dialogo holds the help page while a dialog is up, and
 * g_error_dialogo feeds error_dialogo_estandar.
 */
#include "framework/ui/diacom.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "framework/core/Cadena.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/core/persona.h"
#include "framework/core/utf8.h"
#include "framework/graphics/Cdibdc.h"
#include "framework/graphics/colores.h"
#include "framework/graphics/dibimp.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/regini.h"
#include "framework/ui/dialogos.h"
#include "framework/ui/marco.h"
#include "framework/ui/sisven.h"

// Set just before a dialog and reset to null after it, so it names a help page only while a dialog
// is being answered.
const char* pagina_ayuda_dialogo = nullptr;

// Sixteen fixed colours; colores_personalizados never adds a system colour that already appears
// among them.
const COLORREF COLORES_ESTANDAR[16] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
    0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
};

namespace
{

// The code of the last failure of a common dialog (0: cancelled).
int g_error_dialogo = 0;

// Passes text through a_utf8 before QString::fromStdString, which reads UTF-8; td undoes this with
// de_utf8.
QString qd(const std::string& s)
{
    return QString::fromStdString(a_utf8(s));
}

std::string td(const QString& s)
{
    return de_utf8(s.toStdString());
}

// Replaces every occurrence of que with por, resuming the search after the inserted text so the
// replacement is not scanned again: "#A|*.x" with por "Archivos" gives "Archivos|*.x".
std::string reemplaza_filtro(std::string s, const char* que, const char* por)
{
    for (std::size_t p = 0; (p = s.find(que, p)) != std::string::npos; p += std::strlen(por))
        s.replace(p, std::strlen(que), por);
    return s;
}

// Position of the last folder separator (either kind), npos when none.
std::size_t ultima_barra_camino(const std::string& s)
{
    return s.find_last_of("\\/");
}

// Looks only at the last path component: "a.b/c" gives an empty extension, "d/e.tar.gz" gives
// "gz", and a name ending in a dot gives an empty one.
std::string extension_de(const std::string& camino)
{
    const auto b = ultima_barra_camino(camino);
    const std::string nombre = b == std::string::npos ? camino : camino.substr(b + 1);
    const auto p = nombre.rfind('.');
    return p == std::string::npos ? std::string() : nombre.substr(p + 1);
}

// Everything before the last separator, without it: "x/y/z.txt" gives "x/y"; a bare name gives an
// empty folder.
std::string carpeta_del_camino(const std::string& camino)
{
    const auto b = ultima_barra_camino(camino);
    return b == std::string::npos ? std::string() : camino.substr(0, b);
}

// Builds Qt name filters of the form "Description (patterns)", turning ';' into the spaces Qt
// separates patterns with: "Texto" with "*.txt;*.md" gives "Texto (*.txt *.md)".
QStringList filtros_qt(const Cfiltro_dialogo& f)
{
    QStringList r;
    for (std::size_t i = 0; i < f.patrones.size(); ++i) {
        std::string p = f.patrones[i];
        std::replace(p.begin(), p.end(), ';', ' ');
        // A description that already shows its patterns is not given them twice.
        const std::string& d = f.descripciones[i];
        const std::string cola = "(" + p + ")";
        const bool con_patron =
            d.size() >= cola.size() && d.compare(d.size() - cola.size(), cola.size(), cola) == 0;
        r << qd(con_patron ? d : d + " " + cola);
    }
    return r;
}

// The answer of a file dialog: from the script, else from Qt's dialog. valor 0 accepted
// (n >= 2 accepted with filter n), 1 cancelled.
struct Crespuesta_archivo {
    // Starts as cancelled, so every early return from pide_archivo reports a cancel; -1 marks an
    // unanswered script question.
    int valor = 1;
    // 1-based index of the chosen filter.
    int filtro = 1;
    std::vector<std::string> caminos;
};

Crespuesta_archivo pide_archivo(const char* ventana, Hventana dueno, const char* titulo,
                                const Cfiltro_dialogo& f, const std::string& carpeta,
                                const std::string& nombre, QFileDialog::FileMode modo,
                                bool grabar)
{
    Crespuesta_archivo r;
    Cpregunta p;
    p.ventana = ventana;
    p.titulo = titulo;
    std::int32_t v = 0;
    std::string texto;
    // Script answer v: negative means unanswered, 1 cancel, 0 accepted with filter 1, and n >= 2
    // accepted with filter n.
    if (persona().responde(p, v, &texto)) {
        if (v < 0)
            r.valor = -1; // unanswered: already recorded
        if (v == 1 || v < 0)
            return r;
        r.valor = 0;
        r.filtro = v >= 2 ? v : 1;
        // The text lists paths separated by '|', with empty pieces skipped: "a.txt||b.txt" gives
        // two paths.
        for (std::size_t a = 0;;) {
            const std::size_t b = texto.find('|', a);
            std::string c = texto.substr(a, b == std::string::npos ? b : b - a);
            if (!c.empty())
                r.caminos.push_back(c);
            if (b == std::string::npos)
                break;
            a = b + 1;
        }
        // An acceptance that names no file counts as a cancel.
        if (r.caminos.empty())
            r.valor = 1;
        return r;
    }
    QFileDialog d(widget_ventana(dueno), qd(titulo ? titulo : ""), qd(carpeta));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setFileMode(modo);
    d.setAcceptMode(grabar ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    const QStringList filtros = filtros_qt(f);
    if (!filtros.isEmpty())
        d.setNameFilters(filtros);
    // Qt appends the default suffix to a typed name that has none.
    if (!f.defecto.empty())
        d.setDefaultSuffix(qd(f.defecto));
    if (!nombre.empty())
        d.selectFile(qd(nombre));
    if (d.exec() != QDialog::Accepted)
        return r;
    r.valor = 0;
    // indexOf gives -1 when the selected filter is not in the list (for example, when no filters
    // were set), and max turns that into filter 1; otherwise the 0-based index becomes 1-based.
    r.filtro = std::max(1, static_cast<int>(filtros.indexOf(d.selectedNameFilter())) + 1);
    for (const QString& s : d.selectedFiles())
        r.caminos.push_back(td(s));
    return r;
}

// A previous name split at its last slash: its folder (empty without one) and its name.
std::pair<std::string, std::string> divide_nombre(const std::string& antes)
{
    // "c/d/e.txt" gives {"c/d", "e.txt"}.
    if (const auto b = ultima_barra_camino(antes); b != std::string::npos)
        return {antes.substr(0, b), antes.substr(b + 1)};
    return {std::string(), antes};
}

// Order of choice: the caller's folder, then the previous name's folder, then the stored "ultimo"
// folder, with HOME (or carpeta_base() when HOME is unset or empty) as inilee's fallback.
std::string carpeta_inicial(const char* carpeta, const std::string& del_nombre)
{
    if (carpeta && *carpeta)
        return carpeta;
    if (!del_nombre.empty())
        return del_nombre;
    // The last folder the person used, else their home: the program folder is not theirs.
    const char* casa = std::getenv("HOME");
    return inilee("actual", "ultimo", casa && *casa ? de_utf8(casa).c_str() : carpeta_base());
}

// The error of a chosen file whose extension is not the default one; 0 when it fits.
int comprueba_extension(Hventana dueno, const Cfiltro_dialogo& f, const std::string& camino)
{
    // Without a default extension, any name fits.
    if (f.defecto.empty())
        return 0;
    const std::string e = extension_de(camino);
    if (compara_texto(e.c_str(), f.defecto.c_str(), 1) == 0)
        return 0;
    return dialogo_error(dueno, "%s (%s <> %s)", LEN("Extensión incorrecta"), f.defecto.c_str(),
                         e.c_str());
}

} // namespace

// Holds the window exclusive from construction to destruction; a null window holds nothing.
Cmodal::Cmodal(Hventana ventana)
{
    pon(ventana);
}

Cmodal::~Cmodal()
{
    pon(nullptr);
}

// Releases the held window before taking a new one, so one Cmodal never holds two; m_activo keeps
// quita_ventana_exclusiva from running on a holder that was never set, and pon(nullptr) only
// releases.
void Cmodal::pon(Hventana ventana)
{
    if (m_activo)
        quita_ventana_exclusiva(m_titular);
    m_activo = false;
    if (ventana) {
        pon_ventana_exclusiva(m_titular, ventana);
        m_activo = true;
    }
}

// Parses "description|pattern|description|pattern" after replacing #A and #T with the translated
// texts. Pieces pair up in order, and an odd trailing piece is dropped.
Cfiltro_dialogo lee_filtro(const char* filtro, bool varios)
{
    Cfiltro_dialogo f;
    std::string s = reemplaza_filtro(filtro ? filtro : "", "#A", LEN("Archivos"));
    s = reemplaza_filtro(s, "#T", LEN("Todos los archivos"));
    std::vector<std::string> partes;
    int barras = 0;
    for (std::size_t a = 0; a < s.size();) {
        const std::size_t b = s.find('|', a);
        if (b == std::string::npos) {
            partes.push_back(s.substr(a));
            break;
        }
        ++barras;
        partes.push_back(s.substr(a, b - a));
        a = b + 1;
    }
    for (std::size_t i = 0; i + 1 < partes.size(); i += 2) {
        f.descripciones.push_back(partes[i]);
        f.patrones.push_back(partes[i + 1]);
    }
    // A default extension comes only from a single pair written with its closing bar, outside
    // multi-selection: "Presupuestos|*.bc3|" gives "bc3", while "*.*" or "*.a;*.b" give none.
    if (!varios && barras == 2 && !f.patrones.empty()) {
        const std::string& p = f.patrones[0];
        const auto punto = p.find('.');
        if (punto != std::string::npos) {
            const std::string e = p.substr(punto + 1);
            if (e.find_first_of(";*?") == std::string::npos)
                f.defecto = e;
        }
    }
    return f;
}

// Returns 0 with the choice in archivo, -1 for an unanswered script question or a wrong extension,
// and otherwise error_dialogo_estandar's result. On entry, archivo holds the previous name, which
// gives the start folder and the preselected file.
int dialogo_abrir(Hventana dueno, const char* titulo, const char* filtro, const char* ayuda,
                  char* archivo, int tam, const char* carpeta, bool varios)
{
    dueno = ventana_propietaria(dueno, false);
    // The help page is offered only when there is an owner window.
    pagina_ayuda_dialogo = dueno ? ayuda : nullptr;
    const Cfiltro_dialogo f = lee_filtro(filtro, varios);
    // Only the first 255 characters of the previous name are used.
    const std::string antes = archivo ? std::string(archivo).substr(0, 255) : std::string();
    const auto [del_nombre, nombre] = divide_nombre(antes);
    const std::string inicial = carpeta_inicial(carpeta, del_nombre);
    Crespuesta_archivo r;
    {
        // The inner scope ends Cmodal before the result is handled, so the owner is released
        // before any error dialog below appears.
        Cmodal modal(dueno);
        r = pide_archivo("abrir", dueno, titulo, f, inicial, nombre,
                         varios ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile, false);
    }
    pagina_ayuda_dialogo = nullptr;
    if (r.valor < 0) {
        // On an unanswered question or a cancel, archivo gets the previous name back, cut to tam.
        if (archivo && tam > 0)
            std::snprintf(archivo, static_cast<std::size_t>(tam), "%s", antes.c_str());
        return -1;
    }
    if (r.valor != 0) {
        if (archivo && tam > 0)
            std::snprintf(archivo, static_cast<std::size_t>(tam), "%s", antes.c_str());
        // Zeroed so that error_dialogo_estandar treats this as a cancel and returns 1 without a
        // message.
        g_error_dialogo = 0;
        return error_dialogo_estandar(dueno);
    }
    // Several files: the folder, then the names, NUL-separated and ended by a double NUL.
    std::string salida;
    // Paths "/d/a.txt" and "/d/b.txt" give "/d\0a.txt\0b.txt\0", and the copy below adds the final
    // NUL. A single file, even in multi-selection, is given as its whole path.
    if (varios && r.caminos.size() > 1) {
        salida = carpeta_del_camino(r.caminos[0]);
        salida.push_back('\0');
        for (const std::string& c : r.caminos) {
            const auto b = ultima_barra_camino(c);
            salida += b == std::string::npos ? c : c.substr(b + 1);
            salida.push_back('\0');
        }
    } else {
        salida = r.caminos[0];
        // The extension check applies only when one file was asked for.
        if (!varios && comprueba_extension(dueno, f, salida))
            return -1;
    }
    if (archivo && tam > 0) {
        // Two bytes are kept for the closing double NUL: with tam 10, at most 8 characters are
        // copied, with NULs at 8 and 9.
        const std::size_t n = std::min(salida.size(), static_cast<std::size_t>(tam - 2));
        std::memcpy(archivo, salida.data(), n);
        archivo[n] = 0;
        archivo[n + 1] = 0;
    }
    // The folder is stored only when it came from the stored one, that is, neither the caller nor
    // the previous name fixed it, and only for a single-file open.
    if (!(carpeta && *carpeta) && del_nombre.empty() && !varios)
        inigraba("actual", "ultimo", carpeta_del_camino(r.caminos[0]).c_str());
    return 0;
}

int dialogo_abrir_varios(Hventana dueno, const char* titulo, const char* filtro,
                         const char* ayuda, Clistex& lista, const char* carpeta)
{
    // The start folder is the caller's, else the folder of the list's first entry; on failure the
    // list is left as it was.
    std::string inicial = carpeta ? carpeta : "";
    const bool vacia = lista.numero() == 0;
    if (inicial.empty() && !vacia)
        inicial = carpeta_del_camino(lista.texto(0));
    std::vector<char> buffer(8192, 0);
    const int r = dialogo_abrir(dueno, titulo, filtro, ayuda, buffer.data(),
                                static_cast<int>(buffer.size()),
                                inicial.empty() ? nullptr : inicial.c_str(), true);
    if (r)
        return r;
    lista.libera();
    const char* b = buffer.data();
    // The buffer holds either one full path followed by an empty string, or the folder followed by
    // the names; an empty second string tells the two apart.
    const std::string primero = b;
    b += primero.size() + 1;
    if (!*b) {
        lista.agrega(primero.c_str());
    } else {
        for (; *b; b += std::strlen(b) + 1)
            lista.agrega((primero + "/" + b).c_str());
    }
    lista.ordena();
    // Stored only when neither the caller nor an existing list chose the folder.
    if (inicial.empty() && vacia)
        inigraba("actual", "ultimo", carpeta_del_camino(lista.texto(0)).c_str());
    return 0;
}

int dialogo_grabar(Hventana dueno, const char* titulo, const char* filtro, const char* ayuda,
                   char* archivo, int tam, const char* carpeta)
{
    dueno = ventana_propietaria(dueno, false);
    // A missing caller folder is created first; if that fails, its error is returned before any
    // dialog is shown.
    if (carpeta && *carpeta && !direxiste(carpeta)) {
        if (const int e = dircrea(carpeta, true)) {
            error_mensaje("%s (%s)", LEN("Al crear directorio"), carpeta);
            return e;
        }
    }
    pagina_ayuda_dialogo = dueno ? ayuda : nullptr;
    const Cfiltro_dialogo f = lee_filtro(filtro, false);
    const std::string antes = archivo ? std::string(archivo).substr(0, 255) : std::string();
    const auto [del_nombre, nombre] = divide_nombre(antes);
    const std::string inicial = carpeta_inicial(carpeta, del_nombre);
    Crespuesta_archivo r;
    {
        Cmodal modal(dueno);
        r = pide_archivo("grabar", dueno, titulo, f, inicial, nombre, QFileDialog::AnyFile, true);
    }
    pagina_ayuda_dialogo = nullptr;
    // archivo is not written on cancel, so it keeps what the caller passed.
    if (r.valor < 0)
        return -1;
    if (r.valor != 0) {
        g_error_dialogo = 0;
        return error_dialogo_estandar(dueno);
    }
    std::string elegido = r.caminos[0];
    // A bare name is placed in the start folder: "x.bc3" with start "/home/u" gives
    // "/home/u/x.bc3".
    if (ultima_barra_camino(elegido) == std::string::npos)
        elegido = inicial + "/" + elegido;
    // A name without extension takes the chosen filter's when it names one ("*.bc3" gives
    // ".bc3"; "*.*" gives nothing); with a single pair, the default extension (as the system
    // dialog adds it).
    if (extension_de(elegido).empty()) {
        // With pairs "*.bc3" and "*.*", choosing the second adds nothing, since defecto is set
        // only for a single pair. A filter index past the patterns gives an empty pattern.
        const std::size_t i = static_cast<std::size_t>(r.filtro - 1);
        const std::string patron = i < f.patrones.size() ? f.patrones[i] : std::string();
        if (f.patrones.size() >= 2 && patron.size() > 2 && patron.compare(0, 2, "*.") == 0 &&
            patron.find_first_of(";*?", 1) == std::string::npos)
            elegido += patron.substr(1);
        else if (!f.defecto.empty())
            elegido += "." + f.defecto;
    }
    // The check runs after the extension is added, so a name typed without one passes once the
    // default is appended.
    if (comprueba_extension(dueno, f, elegido))
        return -1;
    if (archivo && tam > 0)
        std::snprintf(archivo, static_cast<std::size_t>(tam), "%s", elegido.c_str());
    if (!(carpeta && *carpeta) && del_nombre.empty())
        inigraba("actual", "ultimo", carpeta_del_camino(elegido).c_str());
    return 0;
}

int dialogo_abrir_cad(Hventana dueno, const char* titulo, const char* filtro, Cadena& archivo,
                      const char* ayuda)
{
    // dialogo_abrir reads at most 255 characters of this buffer; archivo changes only on success.
    char b[1024];
    std::snprintf(b, sizeof b, "%.1023s", archivo.texto());
    const int r = dialogo_abrir(dueno, titulo, filtro, ayuda, b, sizeof b, nullptr, false);
    if (r == 0)
        archivo.asigna(b);
    return r;
}

int dialogo_abrir_varios_cad(Hventana dueno, const char* titulo, const char* filtro,
                             std::vector<Cadena>& lista, const char* ayuda)
{
    // No folder is passed, so the start folder comes from the first entry. On success the list is
    // replaced and sorted again with compara_cadena mode 0.
    Clistex l;
    for (const Cadena& c : lista)
        l.agrega(c.texto());
    const int r = dialogo_abrir_varios(dueno, titulo, filtro, ayuda, l, nullptr);
    if (r)
        return r;
    lista.clear();
    for (int i = 0; i < l.numero(); ++i)
        lista.emplace_back(l.texto(i));
    std::sort(lista.begin(), lista.end(),
              [](const Cadena& a, const Cadena& b) { return compara_cadena(a, b, 0) < 0; });
    return 0;
}

int dialogo_grabar_cad(Hventana dueno, const char* titulo, const char* filtro, Cadena& archivo,
                       const char* ayuda)
{
    char b[1024];
    std::snprintf(b, sizeof b, "%.1023s", archivo.texto());
    // Emptied before the dialog, so archivo stays empty after a cancel or an error.
    archivo.asigna("");
    const int r = dialogo_grabar(dueno, titulo, filtro, ayuda, b, sizeof b, nullptr);
    if (r == 0)
        archivo.asigna(b);
    return r;
}

// Returns 0 with the folder in camino, 1 on cancel, or -1 when an empty folder came back. camino
// is written with a limit of 260 bytes, so it needs room for that many.
int selecciona_directorio(Hventana dueno, const char* titulo, char* camino)
{
    dueno = ventana_propietaria(dueno, false);
    Cpregunta p;
    p.ventana = "directorio";
    p.titulo = titulo;
    std::int32_t v = 0;
    std::string elegido;
    if (persona().responde(p, v, &elegido)) {
        if (v != 0)
            return 1;
    } else {
        Cmodal modal(dueno);
        const QString c = QFileDialog::getExistingDirectory(
            widget_ventana(dueno), qd(titulo ? titulo : ""), QString(),
            QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
        // A null QString means the dialog was cancelled.
        if (c.isNull())
            return 1;
        elegido = td(c);
    }
    if (elegido.empty()) {
        error_pon(LEN("Error al seleccionar directorio"));
        return -1;
    }
    if (camino)
        std::snprintf(camino, 260, "%s", elegido.c_str());
    return 0;
}

// The Cdibdc argument is not used. letra.tamano holds the size in tenths of a point.
int dialogo_letra(Hventana dueno, Cdibdc*, Cdescripcion_letra& letra, const char* titulo,
                  const char* ayuda, bool fijo)
{
    dueno = ventana_propietaria(dueno, false);
    pagina_ayuda_dialogo = ayuda;
    Cpregunta p;
    p.ventana = "letra";
    p.titulo = titulo;
    std::int32_t v = 0;
    std::string texto;
    std::string cara;
    // Weight defaults to 400, so a script answer without a weight gives a normal font.
    int decimas = 0, peso = 400;
    // Underline and strike-out keep their current values for a script answer, since its text does
    // not carry them.
    bool cursiva = false, subrayada = letra.lf.lfUnderline, tachada = letra.lf.lfStrikeOut;
    if (persona().responde(p, v, &texto)) {
        pagina_ayuda_dialogo = nullptr;
        if (v != 0)
            return 1;
        char c[64] = {};
        int cu = 0;
        // Script text is "face|tenths|weight|italic", and at least the face and size are needed:
        // "Arial|120" gives 12 pt, weight 400, not italic.
        if (std::sscanf(texto.c_str(), "%63[^|]|%d|%d|%d", c, &decimas, &peso, &cu) < 2)
            return dialogo_error(dueno, "%s (%s)", LEN("Error desconocido en diálogo estándar"),
                                 texto.c_str());
        cara = c;
        cursiva = cu != 0;
    } else {
        // The dialog starts from the current font: tenths become points, and bold is set at weight
        // 700 or more.
        QFont inicial(qd(letra.lf.lfFaceName));
        if (letra.tamano > 0)
            inicial.setPointSizeF(letra.tamano / 10.0);
        inicial.setBold(letra.lf.lfWeight >= 700);
        inicial.setItalic(letra.lf.lfItalic);
        bool ok = false;
        QFontDialog::FontDialogOptions o = QFontDialog::DontUseNativeDialog;
        if (fijo)
            o |= QFontDialog::MonospacedFonts;
        Cmodal modal(dueno);
        const QFont f =
            QFontDialog::getFont(&ok, inicial, widget_ventana(dueno), qd(titulo ? titulo : ""), o);
        pagina_ayuda_dialogo = nullptr;
        if (!ok)
            return 1;
        cara = td(f.family());
        // Points to tenths, rounded: 10.5 pt gives 105.
        decimas = static_cast<int>(f.pointSizeF() * 10 + 0.5);
        peso = f.bold() ? 700 : 400;
        cursiva = f.italic();
        subrayada = f.underline();
        tachada = f.strikeOut();
    }
    std::snprintf(letra.lf.lfFaceName, sizeof letra.lf.lfFaceName, "%s", cara.c_str());
    letra.tamano = decimas;
    // Negative LOGFONT height at 96 pixels per inch, rounded to nearest: 100 tenths gives -(9600 +
    // 360) / 720 = -13.
    letra.lf.lfHeight = -(decimas * 96 + 360) / 720;
    letra.lf.lfWeight = peso;
    letra.lf.lfItalic = cursiva;
    letra.lf.lfUnderline = subrayada;
    letra.lf.lfStrikeOut = tachada;
    return 0;
}

void colores_personalizados(COLORREF colores[16])
{
    // Every slot starts white, so slots with nothing stored count as free.
    for (int i = 0; i < 16; ++i)
        colores[i] = 0xFFFFFF;
    // Up to 64 bytes of stored colours are read over the white slots.
    inilee_datos("actual", "diacolor", colores, 64);
    auto presente = [&](COLORREF c) {
        return std::find(colores, colores + 16, c) != colores + 16 ||
               std::find(COLORES_ESTANDAR, COLORES_ESTANDAR + 16, c) != COLORES_ESTANDAR + 16;
    };
    // The stored colours stay: system colours only fill the slots still white.
    int hueco = 0;
    // System colour indices 0 to 25 are tried in order; one already in the slots or the standard
    // colours is skipped, and filling stops when no white slot is left.
    for (int s = 0; s <= 25; ++s) {
        const COLORREF c = GetSysColor(s);
        if (presente(c))
            continue;
        while (hueco < 16 && colores[hueco] != 0xFFFFFF)
            ++hueco;
        if (hueco >= 16)
            break;
        colores[hueco++] = c;
    }
}

// Returns 0 with the colour in *color and the 16 custom colours saved, or 1 on cancel with nothing
// saved. cualquiera has no effect.
int dialogo_color(Hventana dueno, COLORREF* color, const char* titulo, const char* ayuda,
                  bool cualquiera)
{
    dueno = ventana_propietaria(dueno, false);
    COLORREF propios[16];
    colores_personalizados(propios);
    Cpregunta p;
    p.ventana = "color";
    p.titulo = titulo;
    std::int32_t v = 0;
    std::string texto;
    COLORREF elegido = color ? *color : 0;
    pagina_ayuda_dialogo = ayuda;
    if (persona().responde(p, v, &texto)) {
        pagina_ayuda_dialogo = nullptr;
        if (v != 0)
            return 1;
        elegido = lee_color(texto.c_str(), ':');
        // The script's colour joins the custom colours, as adding it in the dialog would.
        if (std::find(propios, propios + 16, elegido) == propios + 16) {
            // Slots shift one place right, the last one is dropped, and the new colour takes slot
            // 0.
            std::rotate(propios, propios + 15, propios + 16);
            propios[0] = elegido;
        }
    } else {
        // QColorDialog's custom colours are shared static state, so they are loaded before the
        // dialog and read back after it, keeping any edits.
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(
                i, QColor(GetRValue(propios[i]), GetGValue(propios[i]), GetBValue(propios[i])));
        QColorDialog d(widget_ventana(dueno));
        d.setOption(QColorDialog::DontUseNativeDialog);
        d.setWindowTitle(qd(titulo ? titulo : ""));
        d.setCurrentColor(QColor(GetRValue(elegido), GetGValue(elegido), GetBValue(elegido)));
        (void)cualquiera; // every colour Qt offers is solid
        int r;
        {
            Cmodal modal(dueno);
            r = d.exec();
        }
        pagina_ayuda_dialogo = nullptr;
        if (r != QDialog::Accepted)
            return 1;
        const QColor c = d.selectedColor();
        elegido = RGB(c.red(), c.green(), c.blue());
        for (int i = 0; i < 16; ++i) {
            const QColor k = QColorDialog::customColor(i);
            propios[i] = RGB(k.red(), k.green(), k.blue());
        }
    }
    inigraba_datos("actual", "diacolor", propios, 64);
    if (color)
        *color = elegido;
    return 0;
}

// Binds dc to the chosen printer with its orientation and copies. It returns -1 on a cancel and on
// a failure to open the printer, the latter with an error set. A script answer gives only the
// name, so modo keeps its defaults.
int dialogo_impresora(Hventana dueno, Cdibdc& dc, const char* ayuda)
{
    dueno = ventana_propietaria(dueno, false);
    Cpregunta p;
    p.ventana = "impresora";
    p.titulo = LEN("Impresora");
    std::int32_t v = 0;
    std::string nombre;
    Cmodo_impresora modo;
    pagina_ayuda_dialogo = ayuda;
    if (persona().responde(p, v, &nombre)) {
        pagina_ayuda_dialogo = nullptr;
        if (v != 0) {
            g_error_dialogo = 0;
            return -1;
        }
    } else {
        QPrinter impresora;
        QPrintDialog d(&impresora, widget_ventana(dueno));
        d.setOption(QAbstractPrintDialog::PrintPageRange, false);
        d.setOption(QAbstractPrintDialog::PrintSelection, false);
        int r;
        {
            Cmodal modal(dueno);
            r = d.exec();
        }
        pagina_ayuda_dialogo = nullptr;
        if (r != QDialog::Accepted) {
            g_error_dialogo = 0;
            return -1;
        }
        nombre = td(impresora.printerName());
        modo.orientacion = impresora.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
        modo.copias = static_cast<int16_t>(impresora.copyCount());
    }
    if (nombre.empty() || dc.impresora(nombre.c_str(), false, &modo) != 0) {
        error_pon(LEN("Al acceder a la impresora"));
        return -1;
    }
    return 0;
}

int propiedades_impresora(const char* nombre, Cmodo_impresora& modo, Hventana dueno)
{
    // Otherwise a print dialog is set up from modo: paper through papel_qt, orientation 2 as
    // landscape, colour 1 as grey, duplex 1 as none. On acceptance, modo is rebuilt from the
    // printer, and fields not read back keep their values through the copy m.
    if (!dueno)
        return 0; // Qt agrees the settings with the driver when the job starts
    Cpregunta p;
    p.ventana = "propiedades_impresora";
    p.titulo = nombre;
    std::int32_t v = 0;
    if (persona().responde(p, v))
        return v == 0 ? 0 : 1;
    const QString impresora_qt = QString::fromUtf8(a_utf8(nombre ? nombre : "").c_str());
    // An unknown printer name returns error_mensaje's result before any dialog.
    if (QPrinterInfo::printerInfo(impresora_qt).isNull())
        return error_mensaje("%s (%s)", LEN("Impresora incorrecta"), nombre ? nombre : "");
    QPrinter impresora(QPrinterInfo::printerInfo(impresora_qt));
    impresora.setPageSize(papel_qt(modo.papel));
    impresora.setPageOrientation(modo.orientacion == 2 ? QPageLayout::Landscape
                                                       : QPageLayout::Portrait);
    // Zero or negative copies still ask for one copy.
    impresora.setCopyCount(std::max<int>(1, modo.copias));
    impresora.setColorMode(modo.color == 1 ? QPrinter::GrayScale : QPrinter::Color);
    impresora.setDuplex(modo.duplex == 1 ? QPrinter::DuplexNone : QPrinter::DuplexAuto);
    QPrintDialog d(&impresora, widget_ventana(dueno));
    d.setOption(QAbstractPrintDialog::PrintToFile, false);
    d.setOption(QAbstractPrintDialog::PrintPageRange, false);
    d.setOption(QAbstractPrintDialog::PrintSelection, false);
    int r;
    {
        Cmodal modal(dueno);
        r = d.exec();
    }
    if (r != QDialog::Accepted)
        return 1;
    Cmodo_impresora m = modo;
    m.papel = papel_de_qt(impresora.pageLayout().pageSize());
    m.orientacion = impresora.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    m.copias = static_cast<int16_t>(impresora.copyCount());
    m.color = impresora.colorMode() == QPrinter::GrayScale ? 1 : 2;
    m.duplex = impresora.duplex() == QPrinter::DuplexNone ? 1 : 2;
    modo = m;
    return 0;
}

int dialogo_configura_impresora(Hventana dueno, const char* ayuda)
{
    dueno = ventana_propietaria(dueno, false);
    Cpregunta p;
    p.ventana = "configura_impresora";
    std::int32_t v = 0;
    pagina_ayuda_dialogo = ayuda;
    if (persona().responde(p, v)) {
        pagina_ayuda_dialogo = nullptr;
        return v == 0 ? 0 : 1;
    }
    // A fresh QPrinter is shown only for setting up; the choice is not read back, and a cancel
    // returns 1 through error_dialogo_estandar.
    QPrinter impresora;
    QPrintDialog d(&impresora, widget_ventana(dueno));
    int r;
    {
        Cmodal modal(dueno);
        r = d.exec();
    }
    pagina_ayuda_dialogo = nullptr;
    if (r != QDialog::Accepted) {
        g_error_dialogo = 0;
        return error_dialogo_estandar(dueno);
    }
    return 0;
}

int error_dialogo_estandar(Hventana dueno)
{
    // Reads and clears the last code. 0 is a cancel and gives 1 with no message, while any other
    // code is reported with dialogo_error, whose result is returned. The callers in this file zero
    // the code first, so they get 1.
    const int codigo = g_error_dialogo;
    g_error_dialogo = 0;
    if (codigo == 0)
        return 1;
    return dialogo_error(dueno, "%s (%d)", LEN("Error desconocido en diálogo estándar"), codigo);
}
