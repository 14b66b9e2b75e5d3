// SerializeBonusXml: the loader of the bonus quiz's question resource, content/BonusGame.json
// ("BonusGame"). It reads and decodes the resource once per run; member names match without
// regard to case and in any order, and a resource that cannot be read or decoded gives no sets
// (the reason is logged and kept in `error`). One instance lives on the engine's persistent root
// for the whole run; a later duplicate removes itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "backend/JsonFields.h"
#include "platform/Component.h"

// The resource's records; field names are the JSON member names.
struct BonusGameQuestions {
    struct Option {
        std::string answertext;  // the button's label
        bool iscorrect = false;  // exactly one option of a question is meant to be true
        static constexpr auto JsonFields() {
            return std::tuple{QV_JSON_FIELD(Option, answertext), QV_JSON_FIELD(Option, iscorrect)};
        }
    };
    struct QuestionList {
        std::string questiontext;
        std::vector<Option> options;      // in button order
        std::int32_t completiontime = 0;  // seconds allowed
        static constexpr auto JsonFields() {
            return std::tuple{QV_JSON_FIELD(QuestionList, questiontext),
                              QV_JSON_FIELD(QuestionList, options),
                              QV_JSON_FIELD(QuestionList, completiontime)};
        }
    };
    struct Set {
        std::vector<QuestionList> questionList;  // the questions of one quiz, in playing order
        static constexpr auto JsonFields() { return std::tuple{QV_JSON_FIELD(Set, questionList)}; }
    };

    std::vector<Set> set;
    static constexpr auto JsonFields() {
        return std::tuple{QV_JSON_FIELD(BonusGameQuestions, set)};
    }
};

class SerializeBonusXml : public qv::Component {
  public:
    static constexpr const char* kResourceFile = "BonusGame.json";  // in the content folder

    // The run's loader, created on the persistent root on first use.
    static SerializeBonusXml& Instance();

    BonusGameQuestions bonusGameQuestsFromJson;
    std::string error;  // why the resource gave no sets (empty when it was read)

    // The parsed resource, read from the content folder on the first call.
    const BonusGameQuestions& Questions();
    // Takes the resource from `text` instead of the content folder (another build's questions,
    // tests). False, with `error` set and no sets kept, when the text is no such resource.
    bool Load(std::string_view text);

    // Decodes the text of a resource. False, with a reason, when it is not one.
    static bool Parse(std::string_view text, BonusGameQuestions& out, std::string* why);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    bool loaded_ = false;
};
