// Tag vocabulary files: any file content reads, and what is read survives writing it and reading
// it again, tag for tag, in an encoding every reader decodes.
#include "core/tag_vocabulary.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const tj::Vocabulary read = tj::parseVocabulary(fuzzBytes(data, size));
    const tj::Vocabulary again = tj::parseVocabulary(tj::vocabularyBytes(read));
    TJ_FUZZ_CHECK(again.tags == read.tags);
    // The settings window sorts what it read in the user's language.
    QStringList sorted = tj::withoutBlankTags(read.tags);
    tj::sortTags(&sorted);
    TJ_FUZZ_CHECK(sorted.size() == tj::withoutBlankTags(read.tags).size());
    return 0;
}
