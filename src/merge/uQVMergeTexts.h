// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The merge's words from the language document, in the language of the user's settings (the
// tool's way: the global settings and language, loaded when they are not yet).

#include <initializer_list>
#include <string>
#include <string_view>

// The caption of the sibling that holds the other side's version of a note changed on both:
// "CAPTION (other version, COMPUTER, DATE)".
std::string MergeOtherVersionCaption(std::string_view Caption, std::string_view Computer,
                                     std::string_view Date);

// Key of the language document's Merge group with Values for its placeholders; the English
// text of the built-in document without global objects.
std::string MergeText(const char* Key, std::initializer_list<std::string_view> Values = {});
