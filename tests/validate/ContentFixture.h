// A throw-away copy of the shipped puzzle files and quiz resource in a temporary folder, changed
// by fixture files so that each test breaks one rule on otherwise good content.
//
// A fixture file (tests/validate/fixtures/NAME.xml) holds one or more blocks
//   <fixture file="puzzles/02-geography.xml" level="4"> ...text... </fixture>
// whose text replaces level 4 (the 4th crossword_puzzle element) of that file; an empty text
// removes the level. Without "level" the text becomes the whole file; <fixture file="..."
// remove="true"/> deletes the file. Block texts are spliced in as they are, so a fixture can hold
// text that is not well-formed.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "ContentValidator.h"
#include "SubjectCheck.h"

namespace qvtest {

class ContentCopy {
  public:
    ContentCopy();
    ~ContentCopy();
    ContentCopy(const ContentCopy&) = delete;
    ContentCopy& operator=(const ContentCopy&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

    // Applies the fixture file tests/validate/fixtures/`name`.xml.
    void Apply(const std::string& name);
    // Rewrites the file at `relative` (e.g. "BonusGame.json") with `edit`.
    void Edit(const std::string& relative, const std::function<void(std::string&)>& edit);

    // Every rule but the subject rule (which needs WordNet).
    qvvalidate::ContentReport Validate() const {
        return qvvalidate::ValidateContent(dir_, nullptr);
    }
    // Every rule.
    qvvalidate::ContentReport Validate(const qvvalidate::SubjectCheck& subjects) const {
        return qvvalidate::ValidateContent(dir_, &subjects);
    }

  private:
    std::filesystem::path dir_;
};

// The subject rule's WordNet, read once per test program from /usr/share/wordnet; null when it
// is not installed (the Debian package wordnet-base).
const qvvalidate::SubjectCheck* InstalledWordNet();

std::string ReadText(const std::filesystem::path& path);
void WriteText(const std::filesystem::path& path, const std::string& text);

// The reports as lines, for failure messages.
std::string Lines(const qvvalidate::Violations& violations);

}  // namespace qvtest
