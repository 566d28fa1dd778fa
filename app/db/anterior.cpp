/*
 * Reads project files of the earlier version with libmdb and rebuilds them as new project files.
 * OrigenMdb owns an open handle and serves each table row by row to a callback, as column names
 * plus Cdato values. convierte_desde asks the person, builds a new project beside the file and
 * runs copia_tabla_bd for each registered table against that source. It then swaps the file names
 * so the converted file takes the old path. es_archivo_anterior only looks at the header bytes;
 * abre_origen_mdb also checks that the catalog can be read before handing out a source.
 */
#include "app/db/anterior.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include <mdbtools.h>

#include "app/db/Cconsulta.h"
#include "app/db/Cdeftabla.h"
#include "app/db/Cdocumento.h"
#include "framework/core/Cdato.h"
#include "framework/core/colacion.h"
#include "framework/core/lengua.h"
#include "framework/core/lis.h"
#include "framework/core/mem.h"
#include "framework/core/utf8.h"
#include "framework/sys/caminos.h"
#include "framework/sys/carpetas.h"
#include "framework/sys/comprime.h"
#include "framework/core/persona.h"
#include "platform/ado/Valor.h"

namespace
{

// Page 0 of a Jet 3 or Jet 4 database.
constexpr char FIRMA_JET[] = "Standard Jet DB";

// Compared ignoring case: these two tables are never copied into the new file.
bool no_se_copia(const char* tabla)
{
    return compara_texto(tabla, "usucon", 1) == 0 || compara_texto(tabla, "sig_ides", 1) == 0;
}

class OrigenMdb : public Corigen_anterior
{
public:
    // Owns the handle: the destructor closes it, and copying is deleted so that it is closed only
    // once.
    explicit OrigenMdb(MdbHandle* mdb) : m_mdb(mdb) {}
    ~OrigenMdb() override { mdb_close(m_mdb); }
    OrigenMdb(const OrigenMdb&) = delete;
    OrigenMdb& operator=(const OrigenMdb&) = delete;

    int version() override
    {
        // Starts at 6 and becomes 7 on a cab row whose cod is exactly "qubver" (case matters here)
        // and whose res text is not empty. Once 7 it stays 7. A missing cab table or a read error
        // leaves 6.
        int v = 6;
        (void)lee_tabla("cab", [&v](const std::vector<std::string>& c, std::vector<Cdato>& f) {
            const Cdato* cod = nullptr;
            const Cdato* res = nullptr;
            // Column names are matched ignoring case; the pointers point into the row handed to
            // the callback and are used only inside it.
            for (size_t i = 0; i < c.size(); ++i) {
                if (compara_texto(c[i].c_str(), "cod", 1) == 0)
                    cod = &f[i];
                if (compara_texto(c[i].c_str(), "res", 1) == 0)
                    res = &f[i];
            }
            if (cod && res && cod->texto() && std::strcmp(cod->texto(), "qubver") == 0 &&
                res->texto() && *res->texto())
                v = 7;
            return 0;
        });
        return v;
    }

    int lee_tabla(const char* tabla, const Ffila& fila) override
    {
        // The catalog is reread on every call; on failure the result of error_mensaje is returned.
        if (!mdb_read_catalog(m_mdb, MDB_TABLE))
            return error_mensaje("%s", LEN("No se puede leer el catálogo del archivo"));
        MdbCatalogEntry* entrada = nullptr;
        // The whole catalog is scanned and the last table entry whose name matches ignoring case
        // wins; entry names are converted from UTF-8 before the comparison.
        for (unsigned i = 0; i < m_mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(m_mdb->catalog, i));
            if (e->object_type == MDB_TABLE &&
                compara_texto(de_utf8(e->object_name).c_str(), tabla, 1) == 0)
                entrada = e;
        }
        // A table absent from the file is not an error: it has no rows and the result is 0.
        if (!entrada)
            return 0;
        MdbTableDef* t = mdb_read_table(entrada);
        if (!t)
            return error_mensaje("%s (%s)", LEN("No se puede leer la tabla"), tabla);
        // The table definition is freed whatever recorre returns, including a nonzero answer of
        // the callback.
        const int r = recorre(t, fila);
        mdb_free_tabledef(t);
        return r;
    }

private:
    int recorre(MdbTableDef* t, const Ffila& fila)
    {
        // Columns must be read and the table rewound before binding and fetching.
        mdb_read_columns(t);
        mdb_rewind_table(t);
        const unsigned n = t->num_cols;
        std::vector<std::string> nombres(n);
        // Each column gets its own buffer of MDB_BIND_SIZE plus one bytes and a length slot,
        // refilled by every mdb_fetch_row; binding numbers columns from 1, hence j + 1.
        std::vector<std::vector<char>> buffers(n, std::vector<char>(MDB_BIND_SIZE + 1));
        std::vector<int> largos(n);
        for (unsigned j = 0; j < n; ++j) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, j));
            nombres[j] = de_utf8(c->name);
            mdb_bind_column(t, static_cast<int>(j + 1), buffers[j].data(), &largos[j]);
        }
        while (mdb_fetch_row(t)) {
            // A fresh vector of empty values per row, so a column skipped as NULL stays empty
            // instead of keeping the previous row's value.
            std::vector<Cdato> valores(n);
            for (unsigned j = 0; j < n; ++j) {
                auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, j));
                // A length of zero or less marks NULL, except for booleans, which are always
                // converted from the text in their buffer.
                if (largos[j] <= 0 && c->col_type != MDB_BOOL)
                    continue; // NULL
                switch (c->col_type) {
                case MDB_OLE: {
                    // Long binaries are read in full apart from the bound buffer, copied into the
                    // value and then freed with g_free; a failed read leaves the value empty.
                    size_t tam = 0;
                    void* bytes = mdb_ole_read_full(m_mdb, c, &tam);
                    if (bytes) {
                        (void)valores[j].pon_memoria(bytes, static_cast<int32_t>(tam));
                        g_free(bytes);
                    }
                    break;
                }
                case MDB_BOOL:
                case MDB_BYTE:
                case MDB_INT:
                case MDB_LONGINT:
                    (void)valores[j].pon_entero(static_cast<int32_t>(std::atol(buffers[j].data())));
                    break;
                case MDB_FLOAT:
                case MDB_DOUBLE:
                case MDB_MONEY:
                case MDB_NUMERIC:
                    (void)valores[j].pon_real(std::atof(buffers[j].data()));
                    break;
                // Only the reported length is taken from the buffer, so any stale bytes past it
                // are not part of the value.
                default: // texts, memos and dates come as UTF-8 texts
                    (void)valores[j].pon_texto(
                        de_utf8(std::string_view(buffers[j].data(), static_cast<size_t>(largos[j])))
                            .c_str());
                    break;
                }
            }
            // The first nonzero answer of the callback stops the walk and is returned.
            if (const int e = fila(nombres, valores))
                return e;
        }
        return 0;
    }

    MdbHandle* m_mdb;
};

// Splits at the last slash or backslash: the folder keeps the separator and the name loses its
// last extension. For example, "c:/d/obra.qub" gives carpeta "c:/d/" and "obra". A path without a
// separator gives an empty folder, and a name without a dot is returned whole.
std::string sin_extension_qub(const std::string& ruta, std::string& carpeta)
{
    const size_t barra = ruta.find_last_of("/\\");
    carpeta = barra == std::string::npos ? std::string() : ruta.substr(0, barra + 1);
    std::string nombre = barra == std::string::npos ? ruta : ruta.substr(barra + 1);
    const size_t punto = nombre.find_last_of('.');
    if (punto != std::string::npos)
        nombre.resize(punto);
    return nombre;
}

} // namespace

bool es_archivo_anterior(const char* ruta)
{
    if (!ruta)
        return false;
    std::FILE* f = std::fopen(ruta, "rb");
    if (!f)
        return false;
    char cabeza[20] = {};
    const size_t n = std::fread(cabeza, 1, sizeof cabeza, f);
    std::fclose(f);
    // The signature sits at offset 4, so 19 bytes are needed: 4 plus the 15 characters of
    // FIRMA_JET without its terminator. Shorter files are rejected.
    return n >= 19 && std::memcmp(cabeza + 4, FIRMA_JET, sizeof FIRMA_JET - 1) == 0;
}

std::unique_ptr<Corigen_anterior> abre_origen_mdb(const char* ruta)
{
    // A null path is treated as a file that cannot be opened; the error then shows an empty name.
    MdbHandle* mdb = ruta ? mdb_open(ruta, MDB_NOFLAGS) : nullptr;
    if (mdb && !mdb_read_catalog(mdb, MDB_TABLE)) { // not a readable Jet file after all
        mdb_close(mdb);
        mdb = nullptr;
    }
    if (!mdb) {
        error_mensaje("%s (%s)", LEN("No se puede leer el archivo de versión anterior"),
                      ruta ? ruta : "");
        return nullptr;
    }
    return std::make_unique<OrigenMdb>(mdb);
}

int convierte_de_anterior(const char* ruta)
{
    std::unique_ptr<Corigen_anterior> origen = abre_origen_mdb(ruta);
    if (!origen)
        return -1;
    // The source, and with it the open file, lives until the conversion returns.
    return convierte_desde(*origen, ruta);
}

int copia_tabla_bd(Cdocumento& destino, const Cdeftabla& tabla, Corigen_anterior& origen,
                   bool sigue)
{
    const std::string t = tabla.nombre_sql();
    if (no_se_copia(t.c_str()))
        return 0;
    int primero = 0;
    int32_t fila = 0;
    // Records the first error (a zero code becomes -1 so that it still counts) and answers the row
    // callback. With sigue it answers 0 and the read goes on; otherwise it answers the first
    // error, which ends the read.
    const auto falla = [&](int e) {
        if (primero == 0)
            primero = e ? e : -1;
        return sigue ? 0 : primero;
    };
    const int r = origen.lee_tabla(t.c_str(), [&](const std::vector<std::string>& columnas,
                                                  std::vector<Cdato>& valores) {
        // Every 100th row refreshes the progress line; a true answer from aviso_texto cancels, and
        // the callback returns that error, which ends the read.
        ++fila;
        if (fila % 100 == 0 && aviso_texto("%s: %s  (%d)", LEN("Tabla"), t.c_str(), fila))
            return error_mensaje("%s", LEN("Proceso cancelado."));
        std::string nombres, marcas;
        std::vector<ado::Valor> params;
        int32_t ide = 0;
        // Fields of the definition are matched ignoring case against the source columns by SQL
        // name; fields the source lacks are left out of the insert.
        for (const Cdefcampo& c : tabla.campos) {
            size_t k = 0;
            while (k < columnas.size() &&
                   compara_texto(columnas[k].c_str(), c.nombre_sql().c_str(), 1) != 0)
                ++k;
            if (k == columnas.size())
                continue;
            Cdato& v = valores[k];
            // The ide is taken only to label the messages; it is inserted like any other column.
            if (c.nombre_sql() == "ide")
                ide = v.entero();
            // Class 11 values are expanded in place when descomprime_lista succeeds and inserted
            // unchanged when it fails; tex.rtf is never expanded.
            if (c.clase == 11 && v.texto() && !(t == "tex" && c.nombre_sql() == "rtf")) {
                Clis lista(1);
                (void)v.a_lis(lista);
                if (descomprime_lista(lista) == 0)
                    (void)v.pon_lis(lista);
            }
            // A class 10 text longer than the column is cut to tamano bytes, so 300 bytes into a
            // 255 column keep the first 255; both forms are printed.
            if (c.clase == 10 && v.texto() && v.longitud() > c.tamano) {
                const std::string viejo = v.texto();
                const std::string nuevo = viejo.substr(0, static_cast<size_t>(c.tamano));
                imprime_salida(" AVISO %s.%d (ide=%d). %s (%s). [ %s -> %s ]\n", t.c_str(), fila,
                               ide, LEN("Campo truncado"), c.nombre_sql().c_str(), viejo.c_str(),
                               nuevo.c_str());
                (void)v.pon_texto(nuevo.c_str());
            }
            // Names, placeholders and parameters grow in step, so the n-th ? binds the n-th value.
            nombres += (nombres.empty() ? "" : ",") + c.nombre_sql();
            marcas += marcas.empty() ? "?" : ",?";
            params.push_back(valor_de_dato(v));
        }
        // A row with no column in common with the definition inserts nothing.
        if (nombres.empty())
            return 0;
        // Names come from the schema, values as parameters.
        const std::string sql =
            formatea("insert into %s (%s) values (%s)", t.c_str(), nombres.c_str(), marcas.c_str());
        // A failed insert prints the table, row number, ide and last error before falla decides
        // whether the read stops.
        if (const int e = destino.ejecuta(sql.c_str(), nullptr, false, false, params)) {
            imprime_salida("%s.%d (ide=%d). %s. [%s]\n", t.c_str(), fila, ide,
                           LEN("Al grabar registro"), ultimo_error);
            return falla(e);
        }
        return 0;
    });
    // A read or cancel error counts only when no insert has failed. Otherwise the first insert
    // error wins, also when sigue let the read finish.
    if (r != 0 && primero == 0)
        return r;
    return primero;
}

int convierte_desde(Corigen_anterior& origen, const char* ruta_c)
{
    const std::string ruta = ruta_c ? ruta_c : "";
    // The version names the backup: version 7 of "obra.qub" is kept as "obra (v7).qub", while the
    // conversion is written to "obra.V8.qub".
    const int version = origen.version();
    const std::string titulo = formatea("%s Cubrel %d", LEN("Aviso, versión"), version);
    const std::string texto = formatea(
        "%s (v. %d).\n%s", LEN("El archivo pertenece a una versión anterior de Cubrel"), version,
        LEN("En este momento se convertirá a la nueva versión y se hará una copia del "
            "archivo original.\n\n¿Desea convertir y abrir el archivo?"));
    // Any answer other than 0 is taken as declining, and nothing has been written yet.
    if (persona().mensaje(Ctipo_mensaje::pregunta, titulo.c_str(), texto.c_str()) != 0)
        return error_mensaje("%s", LEN("Proceso cancelado"));
    std::string carpeta;
    const std::string nombre = sin_extension_qub(ruta, carpeta);
    const std::string nuevo = carpeta + nombre + ".V8.qub";
    const std::string copia = carpeta + formatea("%s (v%d).qub", nombre.c_str(), version);
    aviso_titulo("%s", LEN("Realizando conversión de archivo"));
    int suma = 0;
    std::string primer_error;
    {
        // The project is closed and destroyed at the end of this block, before any rename touches
        // the files.
        std::unique_ptr<Cproyecto> p = nuevo_proyecto();
        // On failure the error is returned and no file is renamed.
        if (const int e = p->rehace(nuevo.c_str()))
            return e;
        const std::vector<Cdeftabla*>& tablas = p->tablas_registradas();
        const int n = static_cast<int>(tablas.size());
        for (int i = 0; i < n; ++i) {
            const Cdeftabla& def = *tablas[static_cast<size_t>(i)];
            // Interrupting returns at once: the partial .V8 file stays beside the original and
            // nothing is renamed.
            if (aviso_avance(i + 1, n, "%s (%d / %d)", def.nombre_sql().c_str(), i + 1, n))
                return error_mensaje("%s", LEN("Proceso interrumpido"));
            // Each table is copied with sigue false, so it stops at its first failed insert, but
            // the loop still goes on to the next table.
            const int e = copia_tabla_bd(*p, def, origen, false);
            // Only the first failing table's message is kept for the notice; suma counts failing
            // tables, so two failures give suma 2 and one message.
            if (e != 0 && primer_error.empty())
                primer_error = ultimo_error;
            suma += e != 0;
        }
        if (suma != 0)
            persona().mensaje(Ctipo_mensaje::avisa, LEN("Aviso"),
                     formatea("%s\n\n%s",
                              LEN("Se produjo un error al convertir el archivo. Por favor revise "
                                  "los datos"),
                              primer_error.c_str()));
        (void)p->cierra();
    }
    // The old file is never lost: without its backup name nothing is renamed.
    if (arcrenombra(ruta.c_str(), copia.c_str()) != 0)
        return error_mensaje("%s\n(%s)",
                             LEN("No se puede abrir el archivo convertido. Debe hacerlo "
                                 "manualmente"),
                             nuevo.c_str());
    // If this second rename fails, the old file already carries its backup name and the message
    // points to the converted file, to be opened by hand.
    if (arcrenombra(nuevo.c_str(), ruta.c_str()) != 0)
        return error_mensaje("%s\n(%s)",
                             LEN("No se puede abrir el archivo convertido. Debe hacerlo "
                                 "manualmente"),
                             nuevo.c_str());
    return 0;
}
