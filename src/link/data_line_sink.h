#pragma once
// The end of the telegram road: the decoder hands every telegram it has
// decoded, rejected ones included, to the data-line writer through this.

#include <string>

// Not "link": that is also the POSIX link() function, and the two collide.
namespace evalink {

class DataLineSink {
public:
    virtual ~DataLineSink() = default;

    // telegram: as decoding left it (cleaned as the decoder cleans it), still
    // ending in CR LF. recordCode: positions 2-3 read as hex (0..255), or -1
    // when they are not two hex digits (a rejected telegram).
    virtual void writeDataLine(const std::string& telegram, int recordCode) = 0;
};

}  // namespace evalink
