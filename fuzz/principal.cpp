// The main of every fuzz target. Built with afl-g++-fast and run by afl-fuzz without
// arguments, it loops in persistent mode over the test cases AFL++ hands it in shared memory.
// Otherwise it replays: every file named on the command line, and every file under every
// folder named there (in name order), goes once through the target; a fault aborts the run.
// Without arguments it reads one input from standard input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t tam);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace
{

// Runs the target on an exact-size heap copy, so the sanitizer sees any read past the end.
void ejecuta(const uint8_t* datos, size_t tam)
{
    std::unique_ptr<uint8_t[]> copia(new uint8_t[tam ? tam : 1]);
    std::copy(datos, datos + tam, copia.get());
    LLVMFuzzerTestOneInput(copia.get(), tam);
}

bool ejecuta_archivo(const std::filesystem::path& p)
{
    std::ifstream f(p, std::ios::binary);
    if (!f) {
        std::cerr << "cannot read " << p.string() << "\n";
        return false;
    }
    const std::vector<char> b((std::istreambuf_iterator<char>(f)), {});
    ejecuta(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    return true;
}

int reproduce(int argc, char** argv)
{
    int casos = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path ruta(argv[i]);
        std::error_code ec;
        std::vector<std::filesystem::path> archivos;
        if (std::filesystem::is_directory(ruta, ec)) {
            for (const auto& e : std::filesystem::recursive_directory_iterator(ruta, ec))
                if (e.is_regular_file())
                    archivos.push_back(e.path());
            std::sort(archivos.begin(), archivos.end());
        } else {
            archivos.push_back(ruta);
        }
        for (const auto& a : archivos) {
            if (!ejecuta_archivo(a))
                return 1;
            ++casos;
        }
    }
    std::cout << casos << " inputs, no fault\n";
    return 0;
}

} // namespace

#ifdef __AFL_FUZZ_TESTCASE_LEN
__AFL_FUZZ_INIT();
#endif

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    if (argc > 1)
        return reproduce(argc, argv);
#ifdef __AFL_FUZZ_TESTCASE_LEN
    // The fork server starts here, after the target's own set-up.
    __AFL_INIT();
    const unsigned char* buf = __AFL_FUZZ_TESTCASE_BUF;
    while (__AFL_LOOP(10000))
        ejecuta(buf, static_cast<size_t>(__AFL_FUZZ_TESTCASE_LEN));
    return 0;
#else
    const std::vector<char> b((std::istreambuf_iterator<char>(std::cin)), {});
    ejecuta(reinterpret_cast<const uint8_t*>(b.data()), b.size());
    return 0;
#endif
}
