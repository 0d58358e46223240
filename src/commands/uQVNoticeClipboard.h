#pragma once
// The clipboard block of a copied note ("QuilleryNotice"): what a paste accepts of it.

#include <string>
#include <string_view>

// The XML of one note as a paste inserts it (TQVTreeAddXmlCmd): the block ends at its first
// zero byte, must parse, and must hold a Notice as the first element below the document
// element. Every identifier is removed, so the pasted notes draw new ones. Empty when the block
// is not a note; an EQVError when it is too large for the memory.
std::string CleanPastedNotice(std::string_view Block);
