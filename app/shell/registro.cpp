/*
 * Writes and removes the user's desktop registration under the XDG data home: a session-bus
 * activation file, a launcher entry and a MIME package. Each file is written through a temporary
 * file, and desktop tools are then run to refresh the MIME database and set the default program.
 * Also decides when the update check is due, builds the updater's arguments, splits a forwarded
 * script call and resolves its file inside the reports or macros folder.
 */
#include "app/shell/registro.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include <spawn.h>
#include <sys/wait.h>

#include "framework/core/lengua.h"
#include "framework/core/fecha.h"
#include "framework/core/mem.h"

extern char** environ;

namespace fs = std::filesystem;

namespace
{

// A relative XDG_DATA_HOME is ignored, as the XDG base directory rules require absolute paths;
// with HOME unset or empty the fallback is /.local/share.
fs::path datos_xdg()
{
    const char* d = std::getenv("XDG_DATA_HOME");
    if (d && *d == '/')
        return d;
    const char* h = std::getenv("HOME");
    return fs::path(h && *h ? h : "/") / ".local/share";
}

fs::path archivo_servicio() { return datos_xdg() / "dbus-1/services" / (std::string(NOMBRE_BUS) + ".service"); }
fs::path archivo_lanzador() { return datos_xdg() / "applications/cubrel.desktop"; }
fs::path archivo_mime() { return datos_xdg() / "mime/packages/cubrel.xml"; }

constexpr const char* TIPOS[] = {"application/x-cubrel-qub", "application/x-cubrel-quz",
                                 "application/x-fiebdc3"};

// The text goes to a sibling ending in .tmp, which is then renamed over the target, so p holds
// either the old file or the complete new one; a failure to create the folders shows up at the
// flush or the rename.
int escribe(const fs::path& p, const std::string& texto)
{
    std::error_code e;
    fs::create_directories(p.parent_path(), e);
    const fs::path t = p.string() + ".tmp";
    {
        std::ofstream f(t, std::ios::binary | std::ios::trunc);
        f << texto;
        if (!f.flush())
            return error_mensaje("%s (%s)", LEN("Al grabar archivo"), p.string().c_str());
    }
    fs::rename(t, p, e);
    if (e)
        return error_mensaje("%s (%s)", LEN("Al grabar archivo"), p.string().c_str());
    return 0;
}

// Runs a desktop tool found on the path with an argument list and waits; its status is
// not the registration's.
void herramienta(std::vector<std::string> args)
{
    std::vector<char*> v;
    for (std::string& a : args)
        v.push_back(a.data());
    v.push_back(nullptr);
    posix_spawn_file_actions_t acciones;
    posix_spawn_file_actions_init(&acciones);
    posix_spawn_file_actions_addopen(&acciones, 1, "/dev/null", 1, 0);
    posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", 1, 0);
    pid_t pid = 0;
    // posix_spawnp looks the tool up on PATH; when it is missing the spawn fails, nothing is
    // waited for and the caller goes on.
    if (posix_spawnp(&pid, v[0], &acciones, nullptr, v.data(), environ) == 0) {
        int estado = 0;
        (void)waitpid(pid, &estado, 0);
    }
    posix_spawn_file_actions_destroy(&acciones);
}

// The bus daemon splits Exec like a shell: one single-quoted argument.
std::string comillas_simples(const std::string& t)
{
    // Example: /opt/a'b becomes '/opt/a'\''b', each inner quote closing the string, adding an
    // escaped quote and reopening it.
    std::string r = "'";
    for (char c : t)
        r += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return r + "'";
}

} // namespace

std::vector<std::string> archivos_registro()
{
    return {archivo_servicio().string(), archivo_lanzador().string(), archivo_mime().string()};
}

// A backslash becomes four, since the entry's string escaping and the Exec quoting each halve
// them; a double quote, backquote or dollar gets two backslashes, left as one after string
// escaping; % is doubled so it is not read as a field code. Example: /x/50%$ gives "/x/50%%\\$".
std::string argumento_exec(const std::string& ruta)
{
    std::string r = "\"";
    for (char c : ruta) {
        // Quoting escapes first, then the backslash of the entry's string value doubled.
        if (c == '\\') {
            r += "\\\\\\\\";
            continue;
        }
        if (c == '"' || c == '`' || c == '$')
            r += "\\\\";
        if (c == '%')
            r += '%';
        r += c;
    }
    return r + "\"";
}

int registra_servidor(const std::string& programa)
{
    // The path must be absolute, and a newline is refused because it would end the Exec line of
    // the key-value files.
    if (programa.empty() || programa[0] != '/' || programa.find('\n') != std::string::npos)
        return error_mensaje("%s (%s)", LEN("Nombre de archivo incorrecto"), programa.c_str());
    const std::string servicio = "[D-BUS Service]\nName=" + std::string(NOMBRE_BUS) +
                                 "\nExec=" + comillas_simples(programa) + " -Embedding\n";
    std::string tipos;
    for (const char* t : TIPOS)
        tipos += std::string(t) + ";";
    const std::string lanzador = "[Desktop Entry]\nType=Application\nName=Cubrel\n"
                                 "Comment=Presupuestos, mediciones y control de obra\n"
                                 "Exec=" + argumento_exec(programa) + " %f\n"
                                 "Terminal=false\nCategories=Office;Engineering;\n"
                                 "MimeType=" + tipos + "\n";
    const std::string mime =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-cubrel-qub\">\n"
        "    <comment>Obra de Cubrel</comment>\n    <glob pattern=\"*.qub\"/>\n"
        "  </mime-type>\n"
        "  <mime-type type=\"application/x-cubrel-quz\">\n"
        "    <comment>Obra comprimida de Cubrel</comment>\n    <glob pattern=\"*.quz\"/>\n"
        "  </mime-type>\n"
        "  <mime-type type=\"application/x-fiebdc3\">\n"
        "    <comment>Archivo FIEBDC-3</comment>\n    <glob pattern=\"*.bc3\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n";
    // The files are written in order and the first failure stops the rest; files written before it
    // stay in place.
    if (escribe(archivo_servicio(), servicio) || escribe(archivo_lanzador(), lanzador) ||
        escribe(archivo_mime(), mime))
        return -1;
    herramienta({"update-mime-database", (datos_xdg() / "mime").string()});
    std::vector<std::string> defecto = {"xdg-mime", "default", "cubrel.desktop"};
    for (const char* t : TIPOS)
        defecto.push_back(t);
    herramienta(defecto);
    return 0;
}

int elimina_servidor()
{
    // Every file is tried even after a failure, with r keeping the error; std::filesystem::remove
    // sets no error code for an absent file. The MIME database is refreshed only when every
    // removal worked.
    int r = 0;
    for (const std::string& p : archivos_registro()) {
        std::error_code e;
        fs::remove(p, e);
        if (e)
            r = error_mensaje("%s (%s)", LEN("Al borrar archivo"), p.c_str());
    }
    if (r == 0)
        herramienta({"update-mime-database", (datos_xdg() / "mime").string()});
    return r;
}

bool toca_comprobar(int32_t politica, int32_t dia_comprobado, int32_t hoy)
{
    if (politica == 1 || dia_comprobado <= 0 || hoy <= 0)
        return true;
    // pasados is one less than dias_entre; if dias_entre gives 16, pasados is 15, so policy 3
    // checks and policy 4 does not. Policy 2 checks unless pasados is exactly 0.
    const int32_t pasados = dias_entre(dia_comprobado, hoy) - 1;
    if (pasados < 0)
        return true; // a recorded date after today: check
    switch (politica) {
    case 2:
        return pasados != 0;
    case 3:
        return pasados >= 15;
    case 4:
        return pasados >= 30;
    default:
        return true;
    }
}

std::vector<std::string> argumentos_actualizador(int operacion, const std::string& programa,
                                                 int64_t proceso)
{
    static constexpr const char* OPERACIONES[] = {"/version", "/ftpdes", "/aplica"};
    std::vector<std::string> r;
    // Example: operation 1, /opt/c and 42 give /ftpdes, /modo=8pub, /exe="/opt/c" and /hwnd=42; an
    // operation outside 0..2 only drops the first element.
    if (operacion >= 0 && operacion <= 2)
        r.push_back(OPERACIONES[operacion]);
    r.push_back("/modo=8pub");
    r.push_back("/exe=\"" + programa + "\"");
    r.push_back("/hwnd=" + std::to_string(proceso));
    return r;
}

bool analiza_llamada(const std::string& texto, Cllamada_guion& llamada)
{
    llamada = Cllamada_guion();
    std::vector<std::string> elementos;
    size_t i = 0;
    while (i < texto.size()) {
        while (i < texto.size() && std::isspace(static_cast<unsigned char>(texto[i])))
            ++i;
        if (i >= texto.size())
            break;
        std::string e;
        // A quoted element ends at the next quote, or at the end of the text when none follows.
        // Example: rep.xjs calcula "dos palabras" 3 gives file rep.xjs, function calcula and
        // arguments dos palabras and 3.
        if (texto[i] == '"') {
            const size_t fin = texto.find('"', i + 1);
            e = texto.substr(i + 1, fin == std::string::npos ? std::string::npos : fin - i - 1);
            i = fin == std::string::npos ? texto.size() : fin + 1;
        } else {
            while (i < texto.size() && !std::isspace(static_cast<unsigned char>(texto[i])))
                e += texto[i++];
        }
        elementos.push_back(e);
    }
    // An empty quoted element still counts, so "" in the first or second place refuses the call.
    if (elementos.size() < 2 || elementos[0].empty() || elementos[1].empty())
        return false;
    const std::string& f = elementos[1];
    if (std::isdigit(static_cast<unsigned char>(f[0])))
        return false;
    for (char c : f)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '$')
            return false;
    llamada.archivo = elementos[0];
    llamada.funcion = f;
    llamada.argumentos.assign(elementos.begin() + 2, elementos.end());
    return true;
}

std::string archivo_llamada(const std::string& archivo, const std::string& informes,
                            const std::string& macros)
{
    fs::path rel(archivo);
    if (archivo.empty() || rel.is_absolute()) {
        (void)error_mensaje("%s (%s)", LEN("Nombre de archivo incorrecto"), archivo.c_str());
        return {};
    }
    if (!rel.has_extension())
        rel += ".xjs";
    // The reports folder is tried before the macros folder; the first regular file found inside
    // its folder wins.
    for (const std::string& base : {informes, macros}) {
        if (base.empty())
            continue;
        std::error_code e;
        const fs::path raiz = fs::weakly_canonical(base, e);
        if (e)
            continue;
        const fs::path p = fs::weakly_canonical(raiz / rel, e);
        if (e || !fs::is_regular_file(p, e))
            continue;
        // Inside the folder after links and ".." are resolved.
        const auto [fin_raiz, fin_p] = std::mismatch(raiz.begin(), raiz.end(), p.begin(), p.end());
        if (fin_raiz == raiz.end())
            return p.string();
    }
    (void)error_mensaje("%s (%s)", LEN("Archivo no encontrado"), archivo.c_str());
    return {};
}
