// Word wrapping for the report drivers: lines no wider than a width, with Spanish syllable
// hyphenation or a single line cut with "...". Texts are 1252.
#pragma once
#include "framework/graphics/hdc.h"

class Clis;

/// Breaks the text into lines no wider than `ancho` (characters when `hdc` is null). Mode 0
/// wraps at blanks, 1 also hyphenates, 2 gives one line cut with "...". In `salida` (a byte
/// list, emptied first) a wrapped line ends with "\n", a line that ended with a line feed
/// with "\r\n". The out-parameters may be null: the widest line, the number of lines and the
/// length of the output up to the k-th line break (the whole length with k lines or fewer).
/// 0 or the status of the list.
int parte_texto(HDC hdc, int modo, const char* texto, int ancho, Clis& salida, int* mas_ancha,
                int* lineas, int* largo_k, int k);
/// 1 when every character from `inicio` up to (not including) `fin` is a letter.
int son_letras(const char* inicio, const char* fin);
/// 1 when a word may be cut between the character before `p` and the one at it.
int corte_silaba(const char* p);
