/*
 * Resolves each connection text to an SQLite file path and refuses server engines. Create refuses
 * a file that already exists, except ":memory:", and then opens SQLite with the create option.
 * Compact resolves both texts, refuses an existing destination, opens the source and runs VACUUM
 * INTO with the destination path. Each call gathers its statuses in a fresh intern::Errores and
 * copies the list into m_errores, replacing the previous call's list.
 */
#include "platform/ado/Catalog.h"

#include <filesystem>
#include <system_error>

#include "framework/core/utf8.h"
#include "platform/ado/Valor.h"
#include "platform/ado/intern/errores.h"
#include "platform/ado/intern/motor_sqlite.h"
#include "platform/ado/textocon.h"

namespace ado
{

namespace
{

constexpr const char* FUENTE_CATALOGO = "ADOX.Catalog";

// The path is in 1252 and is converted to UTF-8 for the filesystem; an error from exists counts as
// the file being absent.
bool existe(const std::string& ruta1252)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::path(a_utf8(ruta1252)), ec);
}

// The SQLite file named by a connection text, or a status recorded.
int archivo_de(intern::Errores& err, std::string_view texto, std::string& archivo)
{
    DestinoConexion d;
    std::string motivo;
    if (analiza_conexion(texto, Controladores(), d, motivo) != 0)
        return err.registra(ERR_TEXTO_CONEXION, FUENTE_CATALOGO, motivo);
    // A text that parses but names a server engine is refused here.
    if (d.motor != Motor::sqlite)
        return err.registra(ERR_NO_DISPONIBLE, FUENTE_CATALOGO,
                            "Solo se crean y compactan bases de datos en archivo");
    archivo = d.archivo;
    return 0;
}

} // namespace

int Catalog::Create(std::string_view texto)
{
    intern::Errores err;
    std::string archivo;
    int e = archivo_de(err, texto, archivo);
    // ":memory:" names no file, so the existence check is skipped for it.
    if (e == 0 && archivo != ":memory:" && existe(archivo))
        e = err.registra(ERR_EXISTE, FUENTE_CATALOGO, "La base de datos ya existe: " + archivo);
    if (e == 0) {
        intern::OpcionesSqlite op;
        op.crea = true;
        std::unique_ptr<intern::Motor> motor;
        // The new database is created as a side effect of opening it; motor goes out of scope at
        // the end of this block, releasing the engine.
        e = intern::abre_sqlite(archivo, op, err, motor);
    }
    // m_errores is replaced on every call, success included.
    m_errores = err.lista();
    return e;
}

int Catalog::Compact(std::string_view origen, std::string_view destino)
{
    intern::Errores err;
    std::string de, a;
    int e = archivo_de(err, origen, de);
    if (e == 0)
        e = archivo_de(err, destino, a);
    // Only the destination is checked here; a missing source is left for abre_sqlite to report.
    if (e == 0 && existe(a))
        e = err.registra(ERR_EXISTE, FUENTE_CATALOGO, "La base de datos ya existe: " + a);
    std::unique_ptr<intern::Motor> motor;
    if (e == 0)
        e = intern::abre_sqlite(de, intern::OpcionesSqlite(), err, motor);
    if (e == 0) {
        const Valor ruta = Valor::texto(a);
        // The destination path is bound as a parameter rather than spliced into the SQL text.
        e = motor->ejecuta("VACUUM INTO ?", std::span(&ruta, 1), nullptr);
    }
    m_errores = err.lista();
    return e;
}

} // namespace ado
