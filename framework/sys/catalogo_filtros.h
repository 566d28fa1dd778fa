// The 25 image operations as they are offered to the person: syntax, default argument
// (null: the operation takes none) and help text (translatable). No Qt.
#pragma once

struct Centrada_filtro {
    const char* sintaxis;
    const char* defecto;
    const char* descripcion;
};

/// Row `indice` (0 to 24) of the catalogue, or null outside it.
const Centrada_filtro* catalogo_filtro(int indice);
