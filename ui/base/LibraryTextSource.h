#pragma once
// The words of the event statistics, from the program's resource library.

#include "records/TextSource.h"

class LibraryTextSource : public TextSource {
public:
    // nullopt while no library is loaded or when it lacks the text.
    std::optional<std::string> Text(int id) const override;

    // The one instance the statistics of the window share.
    static const LibraryTextSource& Instance();
};
