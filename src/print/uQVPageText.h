// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The placeholders of page header and footer texts: "&p" the page number, "&P" the number of
// pages, "&&" a single "&". Any other "&" stays as it is.

#include <QString>

QString ExpandPageText(const QString& Text, int Page, int Pages);
