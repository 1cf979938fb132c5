// The faults and notes of the league readers.
#include "formats/findings.h"

namespace formats {

void fault(tally& found, problem what, std::string message, const piece& text, bool ends, int64_t count,
           int column) {
    // The counter rises past the limit, so it tells how many were met while the list keeps the
    // first 1000.
    if (found.faults++ < maxfaults)
        found.findings.push_back(finding{what, false, std::move(message), text, count, column});
    // With everyfault the reading goes on; a caller with nothing left to read sets stopped itself.
    if (ends && found.mode == reading::firstfault) found.stopped = true;
}

void note(tally& found, problem what, const piece& text) {
    // The mode is tested first, so notes are not even counted in a firstfault reading.
    if (found.mode == reading::everyfault && found.notes++ < maxnotes)
        found.findings.push_back(finding{what, true, "", text});
}

void notetextmode(tally& found, const textfile& file) {
    piece start;
    if (file.bom) note(found, problem::bom, start);
    if (file.barecrline) {
        start.line = file.barecrline;
        note(found, problem::barecr, start);
    }
}

}  // namespace formats
