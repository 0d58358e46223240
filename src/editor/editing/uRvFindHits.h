// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The hits of a find query in the editor's text, paragraph by paragraph as the query searches
// a note's text: selecting the first one shows the hit of a note chosen from Find all the way
// the find box's Find shows its hits.

class QTextEdit;
class TFindQuery;

// Selects the first hit of Query in Edit's text and scrolls it into view; false, and nothing
// changed, when the text holds none.
bool SelectFirstFindHit(QTextEdit& Edit, const TFindQuery& Query);
