// divide and une through cubrel-tool: a FIEBDC-3 file of about 3 MB split at its records and
// joined back byte for byte, and the refusals.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/shell/tests/ejecuta_programa.h"
#include "app/shell/tool/ordenes.h"
#include "app/shell/tool/tests/herramienta_prueba.h"

namespace
{

using Cprueba_utilidades = Cprueba_herramienta;

Cejecucion herramienta_uti(const std::filesystem::path& dir, std::vector<std::string> args)
{
    return ejecuta_programa(dir, CUBREL_TOOL, std::move(args));
}

// About 3 MB of records of uneven lengths, with CR LF ends and bytes above 127, and one
// record longer than the others.
std::string fiebdc_grande()
{
    std::string t = "~V|CUBREL|FIEBDC-3/2020|prueba|\r\n";
    for (int i = 0; t.size() < 3'000'000; ++i) {
        t += "~C|C" + std::to_string(i) + "|m2|Partida \xF1" "\xE1 " + std::to_string(i) +
             "|" + std::to_string(i % 997) + ".5|010120|0|\r\n";
        t += "~T|C" + std::to_string(i) + "|" + std::string(static_cast<size_t>(i % 300), 'x') +
             "|\r\n";
    }
    t += "~T|LARGO|" + std::string(200'000, 'z') + "|\r\n";
    return t;
}

TEST_F(Cprueba_utilidades, DivideEnRegistrosYUneByteAByte)
{
    const std::string original = fiebdc_grande();
    const auto ruta = m_dir / "obra.bc3";
    {
        std::ofstream f(ruta, std::ios::binary);
        f << original;
    }
    const Cejecucion d = herramienta_uti(m_dir, {"divide", ruta.string(), "1400000"});
    ASSERT_EQ(d.estado, 0) << d.errores;
    int partes = 0;
    for (int n = 1; std::filesystem::exists(m_dir / ("obra" + std::to_string(n) + ".bc3")); ++n) {
        const std::string p =
            lee_archivo_prueba(m_dir / ("obra" + std::to_string(n) + ".bc3"));
        ASSERT_FALSE(p.empty());
        EXPECT_EQ(p[0], '~') << "parte " << n;
        EXPECT_LE(p.size(), 1'400'000u) << "parte " << n;
        ++partes;
    }
    EXPECT_EQ(partes, 3);

    std::filesystem::rename(ruta, m_dir / "original.bc3");
    const Cejecucion u = herramienta_uti(m_dir, {"une", ruta.string()});
    ASSERT_EQ(u.estado, 0) << u.errores;
    EXPECT_TRUE(lee_archivo_prueba(ruta) == original);
}

TEST_F(Cprueba_utilidades, Rechazos)
{
    const auto pequeno = m_dir / "obra.bc3";
    const auto numerado = m_dir / "obra7.bc3";
    for (const auto& p : {pequeno, numerado}) {
        std::ofstream f(p, std::ios::binary);
        f << "~V|A|FIEBDC-3/2020|\r\n~C|X||\r\n";
    }
    struct Caso {
        std::vector<std::string> args;
        int estado;
    };
    const Caso casos[] = {
        {{"divide", pequeno.string(), "1400000"}, SALIDA_FALLO}, // no larger than the maximum
        {{"divide", numerado.string(), "10"}, SALIDA_FALLO},     // name ends in a number
        {{"divide", pequeno.string(), "cero"}, SALIDA_USO},
        {{"divide", pequeno.string()}, SALIDA_USO},
        {{"une", (m_dir / "nada.bc3").string()}, SALIDA_FALLO}, // no part 1
        {{"une", pequeno.string()}, SALIDA_FALLO},             // joined file exists
    };
    for (const Caso& c : casos) {
        const Cejecucion r = herramienta_uti(m_dir, c.args);
        EXPECT_EQ(r.estado, c.estado) << c.args[0] << " " << c.args[1] << ": " << r.errores;
        EXPECT_FALSE(r.errores.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "obra1.bc3"));
}

} // namespace
