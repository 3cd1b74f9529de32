#pragma once
// pellidor-cli nonmain's views of non-main images: --show, --diff and --list. Each prints to stdout
// and returns the exit status.

#include <QString>

namespace pellidor::cli {

// Every word of both structures in flash order with its decoded sub-fields, then one CRC line per
// structure. 0 when both CRCs hold, 1 otherwise and for a file that does not read.
int showNonMainImage(const QString& path, bool showSecrets);

// The words that differ between two images, each with both values and sub-fields; password words
// say only "differs". As diff(1): 0 same, 1 different, 2 trouble.
int diffNonMainImages(const QString& a, const QString& b);

// Every name --set accepts with its choices, range or word form; 0.
int listWordSettings();

}  // namespace pellidor::cli
