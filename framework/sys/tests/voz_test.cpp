/*
 * Tests Cvoz against the espeak-ng voices installed on the machine. It covers listing the voices
 * and choosing one by name, writing speech to a WAV file whose format and length are checked with
 * the external soxi tool, speaking aloud without blocking, and the dictation calls, which fail.
 */
#include "framework/sys/voz.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "framework/core/listex.h"
#include "framework/core/mem.h"
#include "framework/sys/tests/carpeta_prueba.h"

namespace
{

// What soxi says of a sound file ("" when it cannot tell).
std::string soxi(const char* opcion, const std::string& archivo)
{
    // The file name is single-quoted for the shell and stderr is dropped, so a missing soxi or an
    // unreadable file gives an empty answer.
    const std::string orden = std::string("soxi ") + opcion + " '" + archivo + "' 2>/dev/null";
    FILE* p = ::popen(orden.c_str(), "r");
    std::string r;
    char b[128];
    while (p && std::fgets(b, sizeof b, p))
        r += b;
    if (p)
        ::pclose(p);
    // Trailing line ends are stripped so the answer compares directly with values such as "16".
    while (!r.empty() && (r.back() == '\n' || r.back() == '\r'))
        r.pop_back();
    return r;
}

} // namespace

TEST(Voz, ListsTheInstalledVoicesAndChoosesByName)
{
    Cvoz v;
    Clistex nombres;
    v.nombres(nombres);
    // 1 means the speech library started and the voices were listed.
    ASSERT_EQ(v.estado(), 1) << ultimo_error;
    ASSERT_GT(nombres.numero(), 10);
    int espanol = -1;
    for (int i = 0; i < nombres.numero(); ++i)
        if (std::string(nombres.texto(i)) == "Spanish (Spain)")
            espanol = i;
    ASSERT_GE(espanol, 0);
    // The case differs from the listed name; elige compares ignoring case.
    v.elige("SPANISH (spain)");
    EXPECT_EQ(v.actual(), espanol);
    // An unknown name leaves the current voice as it was.
    v.elige("no existe");
    EXPECT_EQ(v.actual(), espanol);
}

TEST(Voz, SpeaksToAWavFileOfTheRightLength)
{
    CarpetaPrueba t;
    Cvoz v;
    v.elige("Spanish (Spain)");
    const std::string corto = t / "corto.wav", largo = t / "largo.wav";
    ASSERT_EQ(v.habla_archivo("Presupuesto", corto.c_str()), 0) << ultimo_error;
    ASSERT_EQ(v.habla_archivo("Presupuesto de ejecución material de la obra, con sus mediciones",
                              largo.c_str()),
              0);
    EXPECT_EQ(soxi("-c", corto), "1");
    EXPECT_EQ(soxi("-b", corto), "16");
    const double d1 = std::atof(soxi("-D", corto).c_str());
    const double d2 = std::atof(soxi("-D", largo).c_str());
    EXPECT_GT(d1, 0.3);
    EXPECT_LT(d1, 3.0);
    // The much longer text must last more than twice as long.
    EXPECT_GT(d2, 2 * d1);
    // The header's length agrees with the samples written.
    const double muestras = std::atof(soxi("-s", corto).c_str());
    const double frecuencia = std::atof(soxi("-r", corto).c_str());
    ASSERT_GT(frecuencia, 0);
    // Samples divided by the rate give the duration of the data written, which must match the
    // duration soxi reads within a millisecond.
    EXPECT_NEAR(muestras / frecuencia, d1, 0.001);
    // 44 header bytes plus 2 bytes per 16-bit mono sample; for example 22050 samples give 44144
    // bytes.
    EXPECT_EQ(t.lee("corto.wav").size(), 44 + 2 * static_cast<size_t>(muestras));
}

TEST(Voz, SpeakingAloudReturnsAtOnce)
{
    Cvoz v;
    v.elige("Spanish (Spain)");
    const auto antes = std::chrono::steady_clock::now();
    EXPECT_EQ(v.habla("Cálculo terminado. El presupuesto tiene mil doscientas partidas."), 0);
    // Speaking aloud queues the text and must return in under a second.
    EXPECT_LT(std::chrono::steady_clock::now() - antes, std::chrono::seconds(1));
    EXPECT_EQ(v.habla(""), 0);
}

TEST(Voz, DictationIsNotAvailable)
{
    EXPECT_EQ(inicia_dictado(nullptr), -1);
    EXPECT_STREQ(ultimo_error, "Dictado no disponible");
    EXPECT_EQ(lee_dictado(), nullptr);
    char b[16] = "x";
    // The buffer is emptied even though the call fails.
    EXPECT_EQ(prueba_dictado(b), -1);
    EXPECT_STREQ(b, "");
}
