// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// HTML's named character references (&auml; and the other 2,124), for text written in Markdown.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct TQVHtmlEntity {
  const char* Name; // without "&" and ";"
  const char* Text; // UTF-8
};
// Sorted by name, byte by byte. Generated: see generated/uQVHtmlEntities.cpp.
extern const TQVHtmlEntity HtmlEntities[];
extern const std::size_t HtmlEntityCount;

// The text of a character reference as written ("&auml;", "&#228;", "&#xE4;"), or nothing when
// it names no character. A number beyond Unicode, a surrogate or zero gives U+FFFD.
std::optional<std::string> DecodeHtmlEntity(std::string_view Reference);
