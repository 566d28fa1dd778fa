// Project files of the earlier version: Jet databases, read with libmdb and converted into
// a new project file under the same name after the person agrees, the old file kept beside
// it as "<name> (v<version>).qub". The reverse conversion (writing a Jet file) has no
// writer here. Texts are 1252. No Qt.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class Cdato;
class Cdeftabla;
class Cdocumento;

/// A file of the earlier version, read only.
class Corigen_anterior
{
public:
    virtual ~Corigen_anterior() = default;
    /// 7 when its header row qubver has a text, else 6.
    virtual int version() = 0;
    /// Calls `fila` for every row of table `tabla` with the column names and the values
    /// (texts 1252, long binaries as text-typed bytes). A missing table has no rows. 0, the
    /// first nonzero answer of `fila`, or the error of reading.
    using Ffila =
        std::function<int(const std::vector<std::string>& columnas, std::vector<Cdato>& valores)>;
    virtual int lee_tabla(const char* tabla, const Ffila& fila) = 0;
};

/// Whether the file starts as a Jet database does.
bool es_archivo_anterior(const char* ruta);
/// The file read through libmdb; null after recording the error.
std::unique_ptr<Corigen_anterior> abre_origen_mdb(const char* ruta);

/// Converts a Jet file in place (see convierte_desde) through libmdb. 0 or the error
/// ("Proceso cancelado" when the person declines).
[[nodiscard]] int convierte_de_anterior(const char* ruta);
/// The conversion: asks the person; writes every table of a new project into
/// "<name>.V8.qub" beside the file; renames the file to "<name> (v<version>).qub" and the
/// new one to the file's name. A failed table copy is summed and shown once. When the old
/// file cannot take its backup name nothing is renamed and the converted file stays under
/// its own name. 0 or the error.
[[nodiscard]] int convierte_desde(Corigen_anterior& origen, const char* ruta);
/// Copies the rows of one table (the columns of the definition that the source has),
/// keeping every ide. Texts longer than a text column are cut with a "Campo truncado"
/// line; long binaries are expanded, except tex.rtf. With `sigue` every error is logged
/// and the copy goes on. 0 or the first error.
[[nodiscard]] int copia_tabla_bd(Cdocumento& destino, const Cdeftabla& tabla,
                                 Corigen_anterior& origen, bool sigue);
