// The subject test.
#include "SubjectWords.h"

#include "ClueText.h"
#include "Vocabulary.h"

namespace quorvelle::puzzlegen {

// Marks the topic's synsets once, then judges an answer by the sense its clue defines. Defines
// cleans each gloss into a definition and compares it with the clue exactly, so a changed cleaning
// rule changes which clues match.
SubjectWords::SubjectWords(const WordNet& wn, const Topic& topic, std::string* error)
    : wn_(wn),
      partsOfSpeech_(topic.partsOfSpeech),
      inSubject_(SelectSynsets(wn, topic.core, error)) {}

bool SubjectWords::Defines(std::string_view answer, std::string_view clue) const {
    const std::string lemma = Lower(answer);
    bool clueDefinesSome = false;
    bool someInSubject = false;
    for (char pos : partsOfSpeech_) {
        for (SynsetId id : wn_.Senses(lemma, pos)) {
            const bool inSubject = inSubject_[static_cast<std::size_t>(id)];
            someInSubject = someInSubject || inSubject;
            const auto definition =
                CleanGloss(wn_.At(id).gloss, kMaxClueLength, kSubjectDefinitions);
            if (!definition || *definition != clue) continue;
            if (inSubject) return true;
            clueDefinesSome = true;
        }
    }
    // A clue that matched only senses outside the subject fails, even if another sense lies
    // inside.
    return !clueDefinesSome && someInSubject;
}

}  // namespace quorvelle::puzzlegen
