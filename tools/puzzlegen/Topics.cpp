// The topic table.
#include "Topics.h"

namespace quorvelle::puzzlegen {

namespace {

Topic English(int position, const char* slug, const char* name, int low, int high,
              SensePolicy sense, bool tutorial) {
    Topic t;
    t.position = position;
    t.slug = slug;
    t.name = name;
    t.kind = TopicKind::English;
    t.bandLow = low;
    t.bandHigh = high;
    t.sense = sense;
    t.tutorial = tutorial;
    return t;
}

Topic Subject(int position, const char* slug, const char* name, WordSource core, WordSource filler,
              bool properNouns) {
    Topic t;
    t.position = position;
    t.slug = slug;
    t.name = name;
    t.kind = TopicKind::Subject;
    t.core = std::move(core);
    t.filler = std::move(filler);
    t.properNouns = properNouns;
    return t;
}

Topic Maths(int position, const char* slug, const char* name, bool hard, bool tutorial) {
    Topic t;
    t.position = position;
    t.slug = slug;
    t.name = name;
    t.kind = TopicKind::Maths;
    t.hardMaths = hard;
    t.tutorial = tutorial;
    return t;
}

// Lexicographer file numbers used below.
constexpr int kNounAct = 4;
constexpr int kNounAnimal = 5;
constexpr int kNounBody = 8;
constexpr int kNounCommunication = 10;
constexpr int kNounFood = 13;
constexpr int kNounLocation = 15;
constexpr int kNounPerson = 18;
constexpr int kNounPhenomenon = 19;
constexpr int kNounPlant = 20;
constexpr int kNounState = 26;
constexpr int kNounSubstance = 27;
constexpr int kVerbCompetition = 33;

std::vector<Topic> MakeTopics() {
    std::vector<Topic> topics;
    topics.push_back(
        English(0, "english-hard", "English Hard", 5000, 11000, SensePolicy::FirstOrSecond, false));

    WordSource medical;
    medical.lexfiles = {kNounBody};
    medical.hyponymsOf = {
        {'n', 14070360, "disease"},          {'n', 14061805, "illness"},
        {'n', 14299637, "symptom"},          {'n', 3740161, "medicine"},
        {'n', 1024392, "medical_procedure"}, {'n', 10165109, "health_professional"},
        {'n', 14285662, "injury"},           {'n', 658082, "treatment"}};
    medical.domains = {{'n', 6043075, "medicine"}, {'n', 612160, "medicine"}};
    medical.excludedHyponymsOf = {{'n', 3248958, "drug_of_abuse"}};
    medical.excludedLexfiles = {kNounAnimal, kNounPlant, kNounFood};
    topics.push_back(Subject(1, "medical", "Medical", medical, {}, false));
    topics.back().partsOfSpeech = "na";

    WordSource places;
    places.hyponymsOf = {{'n', 8574314, "geographical_area"},
                         {'n', 8630985, "region"},
                         {'n', 8544813, "country"},
                         {'n', 8524735, "city"},
                         {'n', 8665504, "town"},
                         {'n', 8491826, "administrative_district"},
                         {'n', 9287968, "geological_formation"},
                         {'n', 9225146, "body_of_water"},
                         {'n', 9254614, "continent"},
                         {'n', 9316454, "island"},
                         {'n', 9334396, "land"}};
    places.domains = {{'n', 6122178, "geography"}};
    places.excludedHyponymsOf = {{'n', 5625879, "imaginary_place"}};
    places.excludedLexfiles = {kNounAnimal, kNounPlant, kNounPerson};
    WordSource locations;
    locations.lexfiles = {kNounLocation};
    locations.excludedHyponymsOf = places.excludedHyponymsOf;
    topics.push_back(Subject(2, "geography", "Geography", places, locations, true));
    topics.back().partsOfSpeech = "n";

    WordSource grammar;
    grammar.hyponymsOf = {
        {'n', 6317464, "part_of_speech"},   {'n', 6309383, "grammatical_category"},
        {'n', 6841365, "punctuation"},      {'n', 6284225, "language_unit"},
        {'n', 7105475, "figure_of_speech"}, {'n', 6282651, "language"},
        {'n', 6351202, "orthography"}};
    grammar.domains = {{'n', 6174404, "grammar"},
                       {'n', 6172789, "linguistics"},
                       {'n', 6171040, "linguistics"},
                       {'n', 6170498, "rhetoric"}};
    // The letters of the Greek, Hebrew and Roman alphabets would crowd out the grammar.
    grammar.excludedHyponymsOf = {{'n', 6828818, "letter"}, {'n', 6868043, "solfa_syllable"}};
    grammar.excludedLexfiles = {kNounAnimal, kNounPlant, kNounPerson};
    WordSource communication;
    communication.lexfiles = {kNounCommunication};
    communication.excludedHyponymsOf = {{'n', 6828818, "letter"},
                                        {'n', 6868043, "solfa_syllable"},
                                        {'n', 7020895, "music"},
                                        {'n', 7037465, "musical_composition"},
                                        {'n', 6814870, "musical_notation"},
                                        {'n', 6791372, "signal"},
                                        {'n', 6873252, "visual_communication"}};
    topics.push_back(Subject(3, "grammar", "Grammar", grammar, communication, true));
    topics.back().minProperFamiliarity = 4.0;  // the well-known languages, not every dialect
    topics.back().partsOfSpeech = "na";

    WordSource sports;
    sports.hyponymsOf = {{'n', 523513, "sport"},
                         {'n', 455599, "game"},
                         {'n', 4285146, "sports_equipment"},
                         {'n', 3414162, "game_equipment"},
                         {'n', 2752311, "athletic_facility"},
                         {'n', 9820263, "athlete"},
                         {'n', 10439851, "player"},
                         {'n', 7456638, "athletic_contest"},
                         {'n', 7456188, "contest"},
                         {'n', 8208560, "team"},
                         {'n', 10514429, "referee"},
                         {'n', 4295881, "stadium"},
                         {'n', 624738, "exercise"},
                         {'n', 186634, "score"},
                         {'n', 187337, "goal"},
                         {'v', 1072280, "compete"}};
    sports.domains = {{'n', 523513, "sport"}, {'n', 455599, "game"}};
    sports.excludedLexfiles = {kNounAnimal, kNounPlant};
    WordSource competition;
    competition.lexfiles = {kVerbCompetition};
    topics.push_back(Subject(4, "sports", "Sports", sports, competition, false));

    topics.push_back(English(5, "english-easy", "English Easy", 0, 2500, SensePolicy::First, true));
    topics.push_back(
        English(6, "english-medium", "English Medium", 2000, 6000, SensePolicy::First, false));

    WordSource science;
    science.hyponymsOf = {{'n', 14622893, "chemical_element"},
                          {'n', 14818238, "compound"},
                          {'n', 14662574, "mineral"},
                          {'n', 11419404, "physical_phenomenon"},
                          {'n', 11408559, "natural_phenomenon"},
                          {'n', 5999797, "science"},
                          {'n', 13583724, "unit_of_measurement"}};
    science.domains = {{'n', 6000400, "natural_science"}};
    science.excludedHyponymsOf = {{'n', 13604718, "monetary_unit"}, {'n', 6043075, "medicine"}};
    science.excludedLexfiles = {kNounAct,    kNounAnimal, kNounBody,
                                kNounPerson, kNounPlant,  kNounState};
    WordSource matter;
    matter.lexfiles = {kNounSubstance, kNounPhenomenon};
    matter.excludedHyponymsOf = science.excludedHyponymsOf;
    topics.push_back(Subject(7, "science", "Science", science, matter, false));
    topics.back().partsOfSpeech = "n";

    topics.push_back(English(8, "english-master", "English Master", 9000, 22000,
                             SensePolicy::PreferSecond, false));
    topics.push_back(Maths(9, "maths-easy", "Maths Easy", false, true));
    topics.push_back(Maths(10, "maths-hard", "Maths Hard", true, false));

    for (Topic& t : topics) {
        std::string number = std::to_string(t.position);
        if (number.size() < 2) number = "0" + number;
        t.fileName = number + "-" + t.slug + ".xml";
    }
    return topics;
}

}  // namespace

const std::vector<Topic>& AllTopics() {
    static const std::vector<Topic> topics = MakeTopics();
    return topics;
}

const Topic* FindTopic(const std::string& slug) {
    for (const Topic& t : AllTopics()) {
        if (t.slug == slug) return &t;
    }
    return nullptr;
}

}  // namespace quorvelle::puzzlegen
