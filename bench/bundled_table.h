// The bundled QRX1.DAT, named on quorix_bench's command line.
#pragma once

#include <string>

inline std::string g_table;
