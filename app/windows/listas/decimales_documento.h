// Decimals of a document's unit prices, prices and amounts: the active currency's columns
// when one is shown, else the document's own settings "decu", "decp" and "deci". No Qt.
#pragma once
#include <cstdint>

class Cpresupuesto;

int32_t decu(const Cpresupuesto& documento);
int32_t decp(const Cpresupuesto& documento);
int32_t deci(const Cpresupuesto& documento);
