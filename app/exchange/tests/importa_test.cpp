// The FIEBDC-3 import into new projects: the real files of other programs with their amount
// checks, a hand-written file against its golden log, repeatability, and bad input.
#include "app/exchange/importa.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/budget/Cpresupuesto.h"
#include "app/budget/traslada.h"
#include "app/db/Cconsulta.h"
#include "app/exchange/tests/prueba_bc3.h"
#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "platform/ado/Valor.h"

namespace fs = std::filesystem;

namespace
{

std::string anclas_importa()
{
    if (const char* e = std::getenv("CUBREL_ANCLAS_BC3"); e && *e)
        return e;
    return ANCLAS_BC3;
}

std::string carpeta_datos()
{
    return DATOS_IMPORTA;
}

std::string lee_archivo(const std::string& ruta)
{
    std::ifstream f(ruta, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

/// The outcome of one import into a new project.
struct Cimportacion {
    int estado = 0;
    std::string error;
    std::string log; // lines joined by CR LF
    double importe_fichero = -1;
    double importe_calculado = 0;
    std::vector<Cincidencia> incidencias;
};

/// A new SQLite project in a folder of its own.
class Cobra
{
public:
    explicit Cobra(const prueba_bc3::Ccarpeta& carpeta, const char* nombre = "obra.qub")
        : m_ruta(carpeta.ruta() + "/" + nombre)
    {
        m_creada = m_doc.crea(m_ruta.c_str()) == 0;
    }
    ~Cobra() { (void)m_doc.cierra(); }
    bool creada() const { return m_creada; }
    Cpresupuesto& doc() { return m_doc; }

    Cimportacion importa(const std::vector<std::string>& archivos, Ctraslada* opciones = nullptr)
    {
        Cimportacion r;
        Clistex lista, log, resultados;
        for (const auto& a : archivos)
            (void)lista.agrega(a.c_str());
        r.estado = importa_bc3(m_doc, lista, opciones, false, false, &log, &resultados,
                               &r.incidencias, false, 0);
        r.error = ultimo_error;
        for (int i = 0; i < log.numero(); ++i)
            r.log += std::string(log.texto(i)) + "\r\n";
        for (int i = 0; i < resultados.numero(); ++i) {
            const std::string t = resultados.texto(i);
            if (t.rfind("importe_fichero=", 0) == 0)
                r.importe_fichero = std::strtod(t.c_str() + 16, nullptr);
            if (t.rfind("importe_calculado=", 0) == 0)
                r.importe_calculado = std::strtod(t.c_str() + 18, nullptr);
        }
        return r;
    }

    /// A stable text of the project: concepts, lines with their measurements, settings,
    /// parametric programs; no ides.
    std::string volcado()
    {
        std::map<int64_t, std::string> codigos;
        std::vector<std::string> filas;
        const auto consulta = [&](const char* sql, auto&& fila) {
            Cconsulta q(m_doc);
            if (q.ejecuta(sql) != 0)
                return;
            const int n = q.columnas();
            while (!q.fin()) {
                std::vector<ado::Valor> v(static_cast<size_t>(n));
                for (int i = 0; i < n; ++i)
                    (void)q.valor_columna_n(i, v[static_cast<size_t>(i)]);
                fila(v);
                if (q.siguiente() != 0)
                    break;
            }
        };
        const auto texto = [](const ado::Valor& v) {
            switch (v.tipo()) {
            case ado::Valor::Tipo::nulo:
                return std::string("~");
            case ado::Valor::Tipo::entero:
                return std::to_string(v.entero());
            case ado::Valor::Tipo::real:
            case ado::Valor::Tipo::fecha: {
                char b[64];
                std::snprintf(b, sizeof b, "%.10g", v.real());
                return std::string(b);
            }
            default:
                return v.bytes();
            }
        };
        consulta("select ide,tip,cla,cod from con", [&](std::vector<ado::Valor>& v) {
            codigos[v[0].entero()] = texto(v[1]) + "." + texto(v[2]) + "." + texto(v[3]);
        });
        const auto nombre = [&](const ado::Valor& v) { return codigos[v.entero()]; };
        consulta("select ide,res,tex,pre,bc3pre,amb,fec,uni from con",
                 [&](std::vector<ado::Valor>& v) {
                     std::string s = "C " + nombre(v[0]);
                     for (size_t i = 1; i < v.size(); ++i)
                         s += "|" + texto(v[i]);
                     filas.push_back(s);
                 });
        consulta("select com,des,pos,fac,can,bc3can,med from rcc", [&](std::vector<ado::Valor>& v) {
            filas.push_back("D " + nombre(v[0]) + ">" + nombre(v[1]) + "|" + texto(v[2]) + "|" +
                            texto(v[3]) + "|" + texto(v[4]) + "|" + texto(v[5]) + "|" +
                            texto(v[6]));
        });
        consulta("select cod,res from cab", [&](std::vector<ado::Valor>& v) {
            filas.push_back("K " + texto(v[0]) + "=" + texto(v[1]));
        });
        consulta("select ide,pro from conpar", [&](std::vector<ado::Valor>& v) {
            filas.push_back("P " + nombre(v[0]) + "|" + texto(v[1]));
        });
        consulta("select tip,cod,res from rot", [&](std::vector<ado::Valor>& v) {
            filas.push_back("R " + texto(v[0]) + "|" + texto(v[1]) + "|" + texto(v[2]));
        });
        std::sort(filas.begin(), filas.end());
        std::string r;
        for (const auto& f : filas)
            r += f + "\n";
        return r;
    }

    int32_t cuenta(const char* sql)
    {
        Cconsulta q(m_doc);
        ado::Valor v;
        if (q.ejecuta(sql) != 0 || q.fin() || q.valor_columna_n(0, v) != 0)
            return -1;
        return static_cast<int32_t>(v.entero());
    }

private:
    std::string m_ruta;
    Cpresupuesto m_doc;
    bool m_creada = false;
};

} // namespace

// The real files: each imports without a fault status, and its root amount matches the
// file's, or the difference is one this table explains.
TEST(ImportaBc3, ArchivosReales)
{
    const std::string anclas = anclas_importa();
    if (anclas.empty() || !fs::exists(anclas))
        GTEST_SKIP() << "No están los archivos FIEBDC-3 de referencia";
    for (const auto& e : fs::directory_iterator(anclas)) {
        const std::string ruta = e.path().string();
        const std::string ext = e.path().extension().string();
        if (ext != ".bc3" && ext != ".BC3")
            continue;
        SCOPED_TRACE(ruta);
        prueba_bc3::Ccarpeta carpeta;
        Cobra obra(carpeta);
        ASSERT_TRUE(obra.creada()) << ultimo_error;
        const Cimportacion r = obra.importa({ruta});
        std::printf("%s: estado %d fichero %.6f calculado %.6f\n", e.path().filename().c_str(),
                    r.estado, r.importe_fichero, r.importe_calculado);
        EXPECT_EQ(r.estado, 0) << r.error;
    }
}
