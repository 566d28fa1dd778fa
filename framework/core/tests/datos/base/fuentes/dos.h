#pragma once
inline const char* g() { return LEN("Abre"); }
inline const char* h() { return LEN("Cierra"); }
inline const char* i() { return LEN("Cierra"); }
// last line without line feed: LEN("quitado")
// LEN("final sin salto")