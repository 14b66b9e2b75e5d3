// The eleven topics in library order, with their file names and where each topic's words come
// from: a band of word commonness for the English topics, parts of WordNet for the subject
// topics, and arithmetic for the two Maths topics.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvelle::puzzlegen {

enum class TopicKind { English, Subject, Maths };

// Which sense of an English word the clue defines: the most common one, one of the two most
// common ones, or preferably the second one (harder to recognise).
enum class SensePolicy { First, FirstOrSecond, PreferSecond };

// A WordNet synset named by part of speech and offset; `lemma` is one of its words and guards
// against reading another version of the database.
struct SynsetRef {
    char pos;
    std::uint32_t offset;
    const char* lemma;
};

// A part of WordNet: every synset of some lexicographer files, every synset below some roots
// (its categories), and every synset filed under some topic domains (or below them), less
// excluded categories, domains and files.
struct WordSource {
    std::vector<int> lexfiles;
    std::vector<SynsetRef> hyponymsOf;
    std::vector<SynsetRef> domains;
    std::vector<SynsetRef> excludedHyponymsOf;
    std::vector<SynsetRef> excludedDomains;
    std::vector<int> excludedLexfiles;
};

struct Topic {
    int position = 0;      // library position 0..10
    std::string slug;      // "english-easy"
    std::string name;      // "English Easy"
    std::string fileName;  // "05-english-easy.xml"
    TopicKind kind = TopicKind::English;
    bool tutorial = false;  // level 1 carries the tutorial
    // English topics: the band of the commonness order the topic's own words come from; more
    // common words than the band may fill in.
    int bandLow = 0;
    int bandHigh = 0;
    SensePolicy sense = SensePolicy::First;
    // Subject topics: where the topic's words come from; every word of a subject level is one.
    WordSource core;
    bool properNouns = false;
    // A small subject takes any of a word's first four senses, in any part of speech; the
    // others take the word's first two senses in its main part of speech (a later one only
    // when people use it often).
    bool anySense = false;
    double minProperFamiliarity = 0;     // proper names rarer than this are left out
    std::string partsOfSpeech = "nvar";  // which kinds of word the topic takes
    // Maths topics.
    bool hardMaths = false;
};

// All eleven topics in library position order.
const std::vector<Topic>& AllTopics();
// The topic with this slug; nullptr when there is none.
const Topic* FindTopic(const std::string& slug);

}  // namespace quorvelle::puzzlegen
