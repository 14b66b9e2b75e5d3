// Reading the question resource.
#include "bonus/SerializeBonusXml.h"

#include <fstream>
#include <sstream>

#include "backend/JsonMapper.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace {
// Keeps one question loader for the run and decodes the resource through it. Questions() reads the
// file on the first call and passes its text to Load(), which decodes it with Parse(); later calls
// return the kept result, even after a failure. Awake() registers the instance that Instance()
// hands out.
SerializeBonusXml* instance = nullptr;
}

SerializeBonusXml& SerializeBonusXml::Instance() {
    if (!instance)
        qv::Engine::Get()
            .persistentRoot()
            .Add("SerializeBonusXml")
            .AddComponent<SerializeBonusXml>();
    return *instance;
}

void SerializeBonusXml::Awake() {
    if (instance && instance != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    instance = this;
}

// Only the registered loader clears the pointer, so a duplicate going away leaves it intact.
void SerializeBonusXml::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool SerializeBonusXml::Parse(std::string_view text, BonusGameQuestions& out, std::string* why) {
    namespace json = com::Quorvelle::RESTApi::json;
    out = {};
    if (json::DecodeText(text, out, why)) return true;
    // A failed decode may have filled some records already; they are dropped so that callers get
    // no sets rather than half a resource.
    out = {};
    return false;
}

bool SerializeBonusXml::Load(std::string_view text) {
    // Set before decoding, so a bad text isn't tried again and text given here keeps Questions()
    // from reading the file.
    loaded_ = true;
    error.clear();
    if (Parse(text, bonusGameQuestsFromJson, &error)) return true;
    qv::Log("bonus quiz: the question resource is unreadable: " + error);
    return false;
}

const BonusGameQuestions& SerializeBonusXml::Questions() {
    if (loaded_) return bonusGameQuestsFromJson;
    const auto path = engine().contentDir() / kResourceFile;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that didn't open leaves the stream failed without end-of-file. `loaded_` is set here
    // too, so the attempt and its log line happen once.
    if (!in && !in.eof()) {
        loaded_ = true;
        error = "cannot read " + path.string();
        qv::Log("bonus quiz: " + error);
        return bonusGameQuestsFromJson;
    }
    Load(text.str());
    return bonusGameQuestsFromJson;
}
