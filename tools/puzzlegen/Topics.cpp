// The topic table.
#include "Topics.h"

namespace quorvelle::puzzlegen {

namespace {

// Builds a topic whose words come from a band of the commonness order. The fields it does not set
// keep their defaults: core stays empty and partsOfSpeech stays "nvar". fileName is left empty
// here and filled at the end of MakeTopics.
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

// Builds a topic whose words come from parts of WordNet. The finer settings (partsOfSpeech,
// anySense, minProperFamiliarity) are no parameters; MakeTopics sets them on the pushed topic
// where the defaults do not fit.
Topic Subject(int position, const char* slug, const char* name, WordSource core, bool properNouns) {
    Topic t;
    t.position = position;
    t.slug = slug;
    t.name = name;
    t.kind = TopicKind::Subject;
    // The source is taken by value, so this moves from the function's own copy and the caller's
    // WordSource stays intact.
    t.core = std::move(core);
    t.properNouns = properNouns;
    return t;
}

// Builds an arithmetic topic. Band, sense and core keep their defaults and play no part, since
// GenerateTopic gives a Maths topic to the builder that takes no vocabulary.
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
// These numbers are WordNet's own numbering of its noun files, so they must match the database
// that is read. Unlike a SynsetRef they carry no lemma to check them against.
constexpr int kNounAnimal = 5;
constexpr int kNounBody = 8;
constexpr int kNounFood = 13;
constexpr int kNounPerson = 18;
constexpr int kNounPlant = 20;
constexpr int kNounState = 26;

// Builds the table in three steps: push a topic, adjust it through topics.back(), and after the
// last one derive the file names. Positions are written by hand and must equal the index in the
// vector, because AllTopics promises library order. A new position also changes the topic's file
// name and its seed.
std::vector<Topic> MakeTopics() {
    std::vector<Topic> topics;
    // Library order is not order of difficulty: English Hard stands at position 0, while English
    // Easy comes at 5.
    topics.push_back(
        English(0, "english-hard", "English Hard", 5000, 11000, SensePolicy::FirstOrSecond, false));

    WordSource medical;
    // The only source that takes a whole lexicographer file: the nouns for parts of the body need
    // no root of their own. The other subjects start from roots and domains alone.
    medical.lexfiles = {kNounBody};
    // Each root brings in the synsets below it, so a broad entry such as "disease" replaces a long
    // list of single illnesses. The offset picks the synset; the lemma only confirms that the
    // database is the expected one.
    medical.hyponymsOf = {
        {'n', 14070360, "disease"},          {'n', 14061805, "illness"},
        {'n', 14299637, "symptom"},          {'n', 3740161, "medicine"},
        {'n', 1024392, "medical_procedure"}, {'n', 10165109, "health_professional"},
        {'n', 14285662, "injury"},           {'n', 658082, "treatment"}};
    // Two entries share the lemma "medicine" because they are two synsets with different offsets.
    // Domains reach words that are filed under the subject without being a kind of anything in the
    // roots above.
    medical.domains = {{'n', 6043075, "medicine"}, {'n', 612160, "medicine"}};
    medical.excludedHyponymsOf = {{'n', 3248958, "drug_of_abuse"}};
    // Removes animals, plants and foods that the roots or domains bring in. People are not on the
    // list, because the root "health_professional" lies in the person file and would be lost with
    // it.
    medical.excludedLexfiles = {kNounAnimal, kNounPlant, kNounFood};
    // The false keeps proper nouns out of this topic.
    topics.push_back(Subject(1, "medical", "Medical", medical, false));
    // Nouns and adjectives only. This must come directly after the push_back, since back() means
    // the last topic pushed; with another push in between, the setting would land on the wrong
    // topic.
    topics.back().partsOfSpeech = "na";

    WordSource places;
    // Roots such as "region" and "geographical_area" are broad and also cover spots that no atlas
    // would show, which is why the list of exclusions below is so much longer than this one.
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
    // Adds the terms of the subject itself, which are filed under geography but are not places.
    places.domains = {{'n', 6122178, "geography"}};
    // Places that are no geography: spots of a room, a stage, a fair, a sports ground or a
    // garden, and abstract areas (a scene, a space, a hub).
    places.excludedHyponymsOf = {{'n', 5625879, "imaginary_place"},
                                 {'n', 8497107, "arena"},
                                 {'n', 8499357, "bed_ground"},
                                 {'n', 8517204, "broadcast_area"},
                                 {'n', 8544419, "corner"},
                                 {'n', 8544593, "corner"},
                                 {'n', 8581503, "haunt"},
                                 {'n', 8581699, "hearth"},
                                 {'n', 8627554, "quadrant"},
                                 {'n', 8627665, "quadrant"},
                                 {'n', 8632258, "staging_area"},
                                 {'n', 8639586, "free_port"},
                                 {'n', 8639776, "anchorage"},
                                 {'n', 8640739, "resort_area"},
                                 {'n', 8642145, "block"},
                                 {'n', 8643015, "retreat"},
                                 {'n', 8643933, "safety"},
                                 {'n', 8644213, "danger"},
                                 {'n', 8645963, "scene"},
                                 {'n', 8649067, "shrubbery"},
                                 {'n', 8652970, "space"},
                                 {'n', 8660817, "tank_farm"},
                                 {'n', 8683841, "winner's_circle"},
                                 {'n', 8524021, "center_stage"},
                                 {'n', 8524572, "storm_center"},
                                 {'n', 8543081, "financial_center"},
                                 {'n', 8543223, "hub"},
                                 {'n', 8571139, "medical_center"},
                                 {'n', 8571275, "midfield"},
                                 {'n', 8513718, "place"},
                                 {'n', 8567235, "environment"},
                                 {'n', 4611154, "yard"},
                                 {'n', 8507255, "minefield"},
                                 {'n', 8516885, "breeding_ground"},
                                 {'n', 8570242, "field_of_fire"},
                                 {'n', 8570402, "grounds"},
                                 {'n', 8570758, "playing_field"},
                                 {'n', 8587985, "industrial_park"},
                                 {'n', 8614545, "parade_ground"},
                                 {'n', 8614632, "fairground"},
                                 {'n', 8614746, "midway"},
                                 {'n', 8614900, "fairway"},
                                 {'n', 8615374, "park"},
                                 {'n', 8619343, "picnic_area"},
                                 {'n', 8619620, "public_square"},
                                 {'n', 8619949, "toll_plaza"},
                                 {'n', 8648658, "sector"},
                                 {'n', 8651247, "site"},
                                 {'n', 8674251, "subdivision"},
                                 {'n', 8674464, "mine_field"},
                                 {'n', 8674739, "plot"},
                                 {'n', 8674970, "lot"},
                                 {'n', 8684294, "yard"},
                                 {'n', 8684676, "yard"},
                                 {'n', 4610879, "yard"},
                                 {'n', 8591592, "lawn"},
                                 {'n', 8641113, "vicinity"},
                                 {'n', 9282208, "floor"},
                                 {'n', 9480699, "wonderland"}};
    // People are excluded here, unlike in Medical and Sports, as no root of this source is a kind
    // of person.
    places.excludedLexfiles = {kNounAnimal, kNounPlant, kNounPerson};
    // Proper nouns are let in, since names of countries, cities and islands are the heart of this
    // subject.
    topics.push_back(Subject(2, "geography", "Geography", places, true));
    // Nouns only, which fits a source whose roots are all nouns.
    topics.back().partsOfSpeech = "n";

    // Grammar in the wide sense: how language is built, written, spoken and figured.
    WordSource grammar;
    // Noun and verb roots are mixed in one list, so the pos letter matters: WordNet keeps a
    // separate data file for each part of speech, and an offset means something only within its
    // own file.
    grammar.hyponymsOf = {// What language is made of, and how it is written.
                          {'n', 6317464, "part_of_speech"},
                          {'n', 6309383, "grammatical_category"},
                          {'n', 6284225, "language_unit"},
                          {'n', 6841365, "punctuation"},
                          {'n', 6820964, "diacritical_mark"},
                          {'n', 6818970, "character"},
                          {'n', 6351202, "orthography"},
                          {'n', 6418693, "wordbook"},
                          // Languages and how they are spoken.
                          {'n', 6282651, "language"},
                          {'n', 7155081, "non-standard_speech"},
                          {'n', 7128692, "pronunciation"},
                          {'n', 7071483, "manner_of_speaking"},
                          // Figures, sayings and the style of expression.
                          {'n', 7105475, "figure_of_speech"},
                          {'n', 7151380, "saying"},
                          {'n', 7069210, "eloquence"},
                          {'n', 7069948, "formulation"},
                          {'n', 7071017, "jargon"},
                          {'n', 7072434, "prose"},
                          {'n', 7072698, "rhetoric"},
                          {'n', 7088438, "terseness"},
                          {'n', 7088645, "turn_of_phrase"},
                          {'n', 7089751, "verboseness"},
                          // What is done to words.
                          {'v', 982532, "inflect"},
                          {'v', 1699914, "spell"},
                          {'v', 978567, "pronounce"},
                          {'v', 190023, "punctuate"},
                          {'v', 1700344, "hyphenate"},
                          {'v', 1692284, "capitalize"},
                          {'v', 243749, "abbreviate"},
                          {'v', 961754, "paraphrase"},
                          {'v', 959845, "translate"},
                          {'v', 994700, "transliterate"},
                          {'v', 1563354, "syllabify"},
                          {'v', 1004421, "quote"},
                          {'v', 2750432, "rhyme"},
                          {'v', 1702172, "alliterate"},
                          {'v', 1702349, "pun"}};
    // Two synsets carry the lemma "linguistics", and each needs its own entry. The phonetics entry
    // has its counterpart in Science, which excludes the same offset, 6177033, so that these words
    // have one home; change the two together.
    grammar.domains = {{'n', 6174404, "grammar"},
                       {'n', 6172789, "linguistics"},
                       {'n', 6171040, "linguistics"},
                       {'n', 6177033, "phonetics"},
                       {'n', 6170498, "rhetoric"}};
    // Typefaces are printing, and the sayings of the Gospels are scripture. The letters of the
    // alphabets stay: their clues read alike, so a level holds one of each alphabet at most.
    grammar.excludedHyponymsOf = {
        {'n', 6868043, "solfa_syllable"}, {'n', 6825120, "type"},
        {'n', 6301012, "beatitude"},      {'n', 6301302, "logion"},
        {'n', 7154760, "agrapha"},        {'n', 6535980, "advice_and_consent"},
        {'n', 6605396, "dysphemism"},     {'n', 6604548, "loophole"},
        {'n', 6775969, "treacle"},        {'n', 6845599, "trade_name"},
        {'n', 7083441, "barrage"},        {'v', 1049158, "chirk"}};
    // Drops creatures, plants and people that come in through the roots or domains, so a language
    // name that also names a people can stay only by its sense as a language.
    grammar.excludedLexfiles = {kNounAnimal, kNounPlant, kNounPerson};
    // Proper nouns are needed for the names of languages; the familiarity limit below then thins
    // them out.
    topics.push_back(Subject(3, "grammar", "Grammar", grammar, true));
    topics.back().minProperFamiliarity = 2.0;  // the well-known languages, not every dialect
    // The "v" is needed for the verb roots above, such as "spell" and "rhyme". Compared with the
    // default "nvar", only adverbs are left out.
    topics.back().partsOfSpeech = "nva";
    // Widens the choice from a word's first two senses to its first four, as many words of
    // language have a more common everyday meaning: "character" and "saying" would otherwise be
    // harder to reach.
    topics.back().anySense = true;

    // Sport and athletic games: not card, board or gambling games, and not hunting.
    WordSource sports;
    // Contests, people, equipment, places and results each have their own roots, because WordNet
    // files them far apart and no single root covers the subject. The verb roots work because
    // partsOfSpeech keeps its default, which includes "v".
    sports.hyponymsOf = {{'n', 523513, "sport"},
                         {'n', 461782, "bowling"},
                         {'n', 461611, "curling"},
                         {'n', 4285146, "sports_equipment"},
                         {'n', 3414162, "game_equipment"},
                         {'n', 2752311, "athletic_facility"},
                         {'n', 4295881, "stadium"},
                         {'n', 9820263, "athlete"},
                         {'n', 10439851, "player"},
                         {'n', 8208560, "team"},
                         {'n', 10514429, "referee"},
                         {'n', 7456638, "athletic_contest"},
                         {'n', 7456906, "bout"},
                         {'n', 7457834, "championship"},
                         {'n', 7458453, "race"},
                         {'n', 7464725, "tournament"},
                         {'n', 7465290, "playoff"},
                         {'n', 7465448, "series"},
                         {'n', 7470671, "match"},
                         {'n', 7477231, "trial"},
                         {'n', 624738, "exercise"},
                         {'n', 186634, "score"},
                         {'n', 187337, "goal"},
                         {'n', 9613191, "contestant"},
                         {'n', 9906704, "champion"},
                         {'n', 10372076, "official"},
                         {'n', 8231184, "league"},
                         {'n', 7473441, "victory"},
                         {'n', 7475364, "defeat"},
                         {'n', 7353716, "tie"},
                         {'v', 1072280, "compete"},
                         {'v', 1100163, "win"},
                         {'v', 1099610, "lose"},
                         {'v', 1101931, "beat"},
                         {'v', 1115208, "tie"}};
    // The same synset, 523513, is also the first root above. As a root it gives the kinds of
    // sport; as a domain it gives the words filed under sport, such as terms of play.
    sports.domains = {{'n', 523513, "sport"}};
    // These cut branches out of the broad roots. "game_equipment", for one, also covers roulette
    // wheels and the counters of board games, and "player" covers card and chess players.
    sports.excludedHyponymsOf = {{'n', 451866, "blood_sport"},
                                 {'n', 9894654, "card_player"},
                                 {'n', 9915834, "chess_player"},
                                 {'n', 10142946, "grandmaster"},
                                 {'n', 3117199, "counter"},
                                 {'n', 3716327, "man"},
                                 {'n', 3413828, "game"},
                                 {'n', 4113406, "roulette_wheel"},
                                 {'n', 4278751, "spinner"},
                                 {'n', 8077035, "a-team"},
                                 {'n', 8078644, "flying_squad"},
                                 {'n', 8080947, "police_squad"},
                                 {'n', 8209076, "hit_squad"},
                                 {'n', 8214832, "section"},
                                 {'v', 1072825, "try_for"},
                                 {'v', 1122212, "rival"},
                                 {'v', 1122423, "emulate"},
                                 {'v', 2672187, "match"},
                                 {'v', 1074375, "revoke"},
                                 {'v', 1074527, "develop"},
                                 {'v', 1074719, "develop"},
                                 {'v', 1075630, "unblock"},
                                 {'v', 1138541, "gamble"},
                                 {'v', 2300078, "bid"},
                                 {'n', 7474006, "independence"},
                                 {'n', 7474185, "landslide"},
                                 {'n', 7474533, "pyrrhic_victory"},
                                 {'n', 7474645, "slam"},
                                 {'n', 7475035, "checkmate"},
                                 {'n', 7475762, "walk-in"},
                                 {'v', 1104036, "overcome"},
                                 {'v', 1104394, "get_the_jump"},
                                 {'v', 1104642, "cheat"},
                                 {'v', 1105657, "surpass"},
                                 {'v', 1108645, "overcome"},
                                 {'v', 1109277, "outdo"},
                                 {'v', 1110535, "overpower"},
                                 {'v', 1114493, "checkmate"},
                                 {'v', 1121526, "immobilize"},
                                 {'v', 1094104, "campaign"},
                                 {'v', 1094557, "rerun"},
                                 {'v', 1992393, "seesaw"},
                                 {'n', 9941089, "comer"},
                                 {'n', 10098710, "foe"},
                                 {'n', 10235024, "king"},
                                 {'n', 10608658, "slammer"},
                                 {'n', 4002262, "pricket"}};
    // Blood sport is excluded twice on purpose: the entry above removes its kinds, this one the
    // words filed under it. Either alone would let the other group through.
    sports.excludedDomains = {{'n', 451866, "blood_sport"}};
    // The person file is not excluded, since athletes, referees and champions are in it.
    sports.excludedLexfiles = {kNounAnimal, kNounPlant};
    topics.push_back(Subject(4, "sports", "Sports", sports, false));
    // Everyday words often have their sporting sense further down the list, so the first four
    // senses are open here as well.
    topics.back().anySense = true;

    // The band starts at 0, the most common words, and the clue defines the most common sense. The
    // last argument marks the tutorial topic; its slug must stay "english-easy", because
    // FixedTutorialLevel finds its text by that slug.
    topics.push_back(English(5, "english-easy", "English Easy", 0, 2500, SensePolicy::First, true));
    // Neighbouring bands overlap on purpose or not, but the effect is plain in the numbers: ranks
    // 2000 to 2500 belong to Easy and Medium, and 5000 to 6000 to Medium and Hard.
    topics.push_back(
        English(6, "english-medium", "English Medium", 2000, 6000, SensePolicy::First, false));

    WordSource science;
    // The root "science" gives the names of the sciences themselves; the others give what they
    // study and measure. "unit_of_measurement" also covers currencies, hence the exclusion of
    // "monetary_unit" below.
    science.hyponymsOf = {{'n', 14622893, "chemical_element"},
                          {'n', 14818238, "compound"},
                          {'n', 14662574, "mineral"},
                          {'n', 11419404, "physical_phenomenon"},
                          {'n', 11408559, "natural_phenomenon"},
                          {'n', 5999797, "science"},
                          {'n', 13583724, "unit_of_measurement"}};
    // A domain includes the domains below it, so this one entry reaches physics, chemistry and
    // biology. It also reaches medicine and phonetics, which therefore have to be excluded by
    // name.
    science.domains = {{'n', 6000400, "natural_science"}};
    // Medicine is a topic of its own: its drugs and the words filed under it stay there; the
    // sounds of speech (filed under phonetics, a part of acoustics) belong to Grammar.
    science.excludedHyponymsOf = {
        {'n', 13604718, "monetary_unit"}, {'n', 6043075, "medicine"}, {'n', 3740161, "medicine"}};
    // Offset 6043075 is a domain that Medical takes and 6177033 one that Grammar takes. If either
    // topic gives up its entry, those words belong to no subject until this list changes too.
    science.excludedDomains = {{'n', 6043075, "medicine"}, {'n', 6177033, "phonetics"}};
    // The longest list of files, because the natural sciences include biology: without it,
    // animals, plants and parts of the body could crowd out the rest. The state file goes too, as
    // it holds the diseases, which are Medical's.
    science.excludedLexfiles = {kNounAct,    kNounAnimal, kNounBody,
                                kNounPerson, kNounPlant,  kNounState};
    topics.push_back(Subject(7, "science", "Science", science, false));
    // Nouns only, in line with the roots, which are all nouns.
    topics.back().partsOfSpeech = "n";

    // The rarest band, overlapping Hard from 9000 to 11000. PreferSecond makes the clues harder as
    // well, since they define a less familiar sense where possible.
    topics.push_back(English(8, "english-master", "English Master", 9000, 22000,
                             SensePolicy::PreferSecond, false));
    // The two flags are hard and tutorial, in that order, so this is the gentle topic with the
    // tutorial and the next is the hard one without it. The slug "maths-easy" is also the key of
    // the fixed level.
    topics.push_back(Maths(9, "maths-easy", "Maths Easy", false, true));
    topics.push_back(Maths(10, "maths-hard", "Maths Hard", true, false));

    // Runs after the last push, so that each topic is covered, and by reference, so that the names
    // are stored in the table and not in copies.
    for (Topic& t : topics) {
        std::string number = std::to_string(t.position);
        // Two digits keep the files in library order when sorted by name: 5 gives
        // "05-english-easy.xml", which sorts before "10-maths-hard.xml".
        if (number.size() < 2) number = "0" + number;
        t.fileName = number + "-" + t.slug + ".xml";
    }
    return topics;
}

}  // namespace

// Callers may keep pointers into the table, as TopicContent does with its topic, because the
// vector is const and lives until the program ends.
const std::vector<Topic>& AllTopics() {
    // Built once, on the first call; the language makes this initialisation happen once even when
    // several threads call together.
    static const std::vector<Topic> topics = MakeTopics();
    return topics;
}

// Compares exactly, including case, so "English-Easy" finds nothing. Callers must test the result
// for nullptr.
const Topic* FindTopic(const std::string& slug) {
    for (const Topic& t : AllTopics()) {
        if (t.slug == slug) return &t;
    }
    return nullptr;
}

}  // namespace quorvelle::puzzlegen
