// Creating and compacting database files, in place of ADOX's Catalog.Create and JRO's
// CompactDatabase. Texts are 1252. No Qt.
#pragma once
#include <string_view>
#include <vector>

#include "platform/ado/adotipos.h"

namespace ado
{

class Catalog
{
public:
    /// Creates an empty database file from a connection text (an SQLite or Jet text): a
    /// new SQLite file in WAL mode. 0; ERR_EXISTE when the file exists; ERR_NO_DISPONIBLE
    /// for server texts (servers create databases with CREATE DATABASE through Execute);
    /// the engine's status when it cannot be written.
    [[nodiscard]] int Create(std::string_view texto);
    /// Writes a compacted copy of the database of `origen` to the new file of `destino`
    /// (both connection texts); the source is left as it was. ERR_EXISTE when the target
    /// exists.
    [[nodiscard]] int Compact(std::string_view origen, std::string_view destino);

    /// The errors of the last failure.
    const std::vector<Error>& Errors() const { return m_errores; }

private:
    std::vector<Error> m_errores;
};

} // namespace ado
