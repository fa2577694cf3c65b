#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drovetta {

// What CutTableText found in a table answer.
struct TableCut {
    bool empty = false;  // the text was empty: it cannot be cut
    bool closed = false; // the array's closing "]" was found: the answer is whole
};

// Cuts the decompressed text of a table answer (a JSON array of flat objects) into record
// texts: each object without its closing brace, as the record procedure takes them, followed
// by what stands between the last object and the end of the array (normally an empty text).
// Tabs, CR LF pairs and pairs of blanks are cleaned away first; blanks, tabs, CRs and LFs in
// front of the "[" and between the array's elements go whatever their number, so any layout
// gives the records of the compact answer. Braces and brackets inside quoted values belong to
// the value. An array without objects gives no records. Each record
// is handed to `record` as it is found; `text` is cleaned in place (it is consumed), so the
// answer is never held twice.
TableCut CutTableText(std::string& text, const std::function<void(std::string_view record)>& record);

// The record procedure's argument for one record text: the record as a one-element array
// ("[" record "}]"). A control character inside a string (a raw tab, CR or LF that a service
// sent in a text) is written as its JSON escape, so the back end stores that very character
// instead of refusing the record.
std::string RecordCallText(std::string_view record);

// The same over a copy, all records at once; an empty text gives nullopt. Without a closing
// bracket the whole text is cut.
std::optional<std::vector<std::string>> CutTableRecords(const std::string& decompressed);

} // namespace drovetta
