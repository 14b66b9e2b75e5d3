// Puzzle file parsing with pugixml.
#include "crossword/XMLParser.h"

#include <pugixml.hpp>

#include "platform/Engine.h"
#include "platform/Log.h"

namespace {

XMLParser* instance = nullptr;

// The text of every text and CDATA node below `node`, in document order (XML's inner text).
std::string InnerText(const pugi::xml_node& node) {
    std::string text;
    pugi::xml_node n = node.first_child();
    while (n) {
        if (n.type() == pugi::node_pcdata || n.type() == pugi::node_cdata) text += n.value();
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != node && !n.next_sibling())
            n = n.parent();
        if (!n || n == node) break;
        n = n.next_sibling();
    }
    return text;
}

bool Attribute(const pugi::xml_node& node, const char* name, std::optional<std::string>& out,
               size_t level, std::string* error) {
    const pugi::xml_attribute a = node.attribute(name);
    if (!a) {
        *error = "level " + std::to_string(level + 1) + ": <" + node.name() +
                 "> lacks the attribute \"" + name + "\"";
        return false;
    }
    out = a.value();
    return true;
}

bool ReadClues(const pugi::xml_node& list, const char* type, std::vector<XMLParser::clue>& out,
               size_t level, std::string* error) {
    for (pugi::xml_node child = list.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        XMLParser::clue c;
        c.type = type;
        if (!Attribute(child, "number", c.number, level, error)) return false;
        if (pugi::xml_node primary = child.child("primary")) c.primary = InnerText(primary);
        out.push_back(std::move(c));
    }
    return true;
}

bool ReadPuzzle(const pugi::xml_node& element, XMLParser::aPuzzle& p, size_t level,
                std::string* error) {
    if (!Attribute(element, "number", p.number, level, error) ||
        !Attribute(element, "difficulty", p.difficulty, level, error) ||
        !Attribute(element, "tag", p.tag, level, error))
        return false;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = child.name();
        if (name == "title") {
            p.title = InnerText(child);
        } else if (name == "grid") {
            if (!Attribute(child, "size", p.puzzleSize, level, error) ||
                !Attribute(child, "cutout", p.puzzleCutout, level, error) ||
                !Attribute(child, "solid", p.puzzleSolid, level, error))
                return false;
            p.puzzleData = InnerText(child);
        } else if (name == "letters") {
            p.letters = InnerText(child);
        } else if (name == "across") {
            if (!ReadClues(child, "across", p.acrossClues, level, error)) return false;
        } else if (name == "down") {
            if (!ReadClues(child, "down", p.downClues, level, error)) return false;
        }
    }
    return true;
}

// Where a malformed text stopped, the partial tree's last node and its ancestors (the "open
// chain") may have been cut off. The deepest level on that chain is complete when its own text,
// up to the break, parses by itself; every level above it on the chain contains it and so is cut
// off too.
struct OpenChain {
    pugi::xml_node deepestLevel;  // the deepest "crossword_puzzle" on the chain
    bool deepestComplete = false;
};

OpenChain FindOpenChain(const pugi::xml_document& doc, std::string_view text, ptrdiff_t stop) {
    OpenChain chain;
    for (pugi::xml_node n = doc.last_child(); n; n = n.last_child())
        if (n.type() == pugi::node_element && std::string_view(n.name()) == "crossword_puzzle")
            chain.deepestLevel = n;
    if (!chain.deepestLevel) return chain;
    const ptrdiff_t start = chain.deepestLevel.offset_debug() - 1;  // its "<"
    if (start < 0 || stop <= start || static_cast<size_t>(stop) > text.size() ||
        text[static_cast<size_t>(start)] != '<')
        return chain;
    // The break may lie inside a tag ("</q" of a wrong end tag): also try the text before it.
    const size_t tag = text.rfind('<', static_cast<size_t>(stop) - 1);
    for (size_t end : {static_cast<size_t>(stop), tag}) {
        if (end == std::string_view::npos || end <= static_cast<size_t>(start)) continue;
        pugi::xml_document alone;
        const auto sub = text.substr(static_cast<size_t>(start), end - static_cast<size_t>(start));
        if (alone.load_buffer(sub.data(), sub.size(), pugi::parse_default, pugi::encoding_utf8) &&
            alone.first_child() &&
            std::string_view(alone.first_child().name()) == "crossword_puzzle") {
            chain.deepestComplete = true;
            break;
        }
    }
    return chain;
}

bool CutOff(const pugi::xml_node& node, const OpenChain& chain, const pugi::xml_document& doc) {
    if (node == chain.deepestLevel) return !chain.deepestComplete;
    for (pugi::xml_node n = doc.last_child(); n; n = n.last_child())
        if (n == node) return true;
    return false;
}

}  // namespace

XMLParser& XMLParser::Instance() {
    if (!instance) qv::Engine::Get().persistentRoot().Add("XMLParser").AddComponent<XMLParser>();
    return *instance;
}

XMLParser* XMLParser::Existing() {
    return instance;
}

void XMLParser::Awake() {
    if (instance && instance != this) {
        node().Destroy();  // a later duplicate removes itself
        return;
    }
    instance = this;
}

void XMLParser::OnDestroy() {
    if (instance == this) instance = nullptr;
}

bool XMLParser::BreakdownXML(std::string* error) {
    std::string why;
    const bool ok = Parse(xmlFile, puzzles, &why);
    if (!ok) {
        qv::Log("puzzle file: " + why);
        if (error) *error = why;
    }
    return ok;
}

const XMLParser::aPuzzle* XMLParser::PuzzleToLoad() const {
    if (puzzleToLoad < 0 || static_cast<size_t>(puzzleToLoad) >= puzzles.size()) return nullptr;
    return &puzzles[static_cast<size_t>(puzzleToLoad)];
}

bool XMLParser::Parse(std::string_view text, std::vector<aPuzzle>& out, std::string* error) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_auto);
    std::string why;
    OpenChain chain;
    if (!parsed) chain = FindOpenChain(doc, text, parsed.offset);
    // Every "crossword_puzzle" element at any depth, in document order. A malformed text leaves a
    // partial tree: the complete levels before the break are still read.
    pugi::xml_node n = doc.first_child();
    while (n) {
        if (n.type() == pugi::node_element && std::string_view(n.name()) == "crossword_puzzle") {
            if (!parsed && CutOff(n, chain, doc)) break;
            aPuzzle p;
            if (!ReadPuzzle(n, p, out.size(), &why)) {
                if (error) *error = why;
                return false;
            }
            out.push_back(std::move(p));
        }
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && !n.next_sibling())
            n = n.parent();
        if (n) n = n.next_sibling();
    }
    if (!parsed) {
        if (error)
            *error = std::string("not well-formed XML at offset ") + std::to_string(parsed.offset) +
                     ": " + parsed.description();
        return false;
    }
    return true;
}
