/*
 * Turns run records into JSON lines and back, sums them up by level and agent, and prints that
 * summary as a text table. Summarize sorts a copy of the runs, groups them, and then compares the
 * agents' pass rates across levels. Table reads nothing but the summary, so the key names in the
 * two must agree, as must those in RunLine and ParseRunLine. The JSON type keeps keys in the order
 * they are added, so that order is also the order of the output.
 */
#include "Stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace gumdrop::sim {

using json = nlohmann::ordered_json;

// The Wilson score interval for a pass rate. It keeps a width even when all runs are won: 10 wins
// of 10 with z = 1.96 give about 0.72 to 1, where the plain p ± z·error would give 1 to 1.
Interval Wilson(int wins, int runs, double z) {
  // Without runs nothing is known, so the interval is the whole range; this also keeps n from
  // being 0 below.
  if (runs <= 0) return {0, 1};
  const double n = runs, p = static_cast<double>(wins) / n, z2 = z * z;
  const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
  const double half = z * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
  // Rounding can carry an end slightly past 0 or 1.
  return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

namespace {

// Four decimals: the summary reads well and is the same text on every run.
double Round(double v) {
  return std::round(v * 10000.0) / 10000.0;
}

// An agent not on the ladder gets the ladder's length, which places it after all known ones.
int AgentPlace(const std::string& agent) {
  const auto& ladder = AgentLadder();
  auto it = std::find(ladder.begin(), ladder.end(), agent);
  return static_cast<int>(it - ladder.begin());
}

// Takes its own copy, as it sorts. An empty list gives null rather than zeros, which Mean later
// prints as a dash.
json Distribution(std::vector<int> v) {
  json j = json::object();
  if (v.empty()) return json(nullptr);
  std::sort(v.begin(), v.end());
  double sum = 0;
  for (int x : v) sum += x;
  auto at = [&](double q) {
    // Picks an existing value, rounding the position down: of 10 values the median is at
    // floor(4.5) = 4, the fifth, and p90 at floor(8.1) = 8, the ninth. With so few values p10 is
    // the minimum.
    const size_t i = static_cast<size_t>(std::floor(q * static_cast<double>(v.size() - 1)));
    return v[i];
  };
  j["mean"] = Round(sum / static_cast<double>(v.size()));
  j["min"] = v.front();
  j["p10"] = at(0.1);
  j["median"] = at(0.5);
  j["p90"] = at(0.9);
  j["max"] = v.back();
  return j;
}

}  // namespace

// Error, leak and replay are written only when set. Without an indent, dump gives a single line
// and escapes line breaks inside strings, so a record never spreads over two lines. The swaps are
// left out.
std::string RunLine(const RunRecord& r) {
  json j;
  j["level"] = r.level;
  j["agent"] = r.agent;
  j["run"] = r.run;
  j["seed"] = r.seed;
  j["result"] = r.result;
  j["state"] = r.state;
  j["limit_type"] = r.limitType;
  j["limit_left"] = r.limitLeft;
  j["score"] = r.score;
  j["stars"] = r.stars;
  j["turns"] = r.turns;
  j["refused"] = r.refused;
  j["frames"] = r.frames;
  json goals = json::array();
  for (const GoalResult& g : r.goals)
    goals.push_back({{"goal", g.name}, {"of", g.of}, {"left", g.left}});
  j["goals"] = goals;
  if (!r.error.empty()) j["error"] = r.error;
  if (r.leaked) j["leak"] = true;
  if (!r.replay.empty()) j["replay"] = r.replay;
  return j.dump();
}

// The reverse of RunLine: the swaps stay empty, and a bad line gives a failed result instead of an
// exception.
engine::Result<RunRecord> ParseRunLine(const std::string& line) {
  using R = engine::Result<RunRecord>;
  // The last argument turns exceptions off; broken text comes back as a discarded value.
  json j = json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return R::Fail("not a JSON object");
  RunRecord r;
  // at() throws for a missing key and get() for a wrong type, and both errors derive from
  // json::exception.
  try {
    r.level = j.at("level").get<int>();
    r.agent = j.at("agent").get<std::string>();
    r.run = j.at("run").get<int>();
    r.seed = j.at("seed").get<uint32_t>();
    r.result = j.at("result").get<std::string>();
    r.state = j.at("state").get<std::string>();
    r.limitType = j.at("limit_type").get<std::string>();
    r.limitLeft = j.at("limit_left").get<int>();
    r.score = j.at("score").get<int>();
    r.stars = j.at("stars").get<int>();
    r.turns = j.at("turns").get<int>();
    r.refused = j.at("refused").get<int>();
    r.frames = j.at("frames").get<int>();
    for (const json& g : j.at("goals"))
      r.goals.push_back(
          {g.at("goal").get<std::string>(), g.at("of").get<int>(), g.at("left").get<int>()});
    // These keys may be absent, and the record then keeps its defaults.
    if (j.contains("error")) r.error = j.at("error").get<std::string>();
    if (j.contains("leak")) r.leaked = j.at("leak").get<bool>();
    if (j.contains("replay")) r.replay = j.at("replay").get<std::string>();
  } catch (const json::exception& e) {
    return R::Fail(std::string("a field is missing or of the wrong kind (") + e.what() + ")");
  }
  return r;
}

// Sorts by level, then the agent's place on the ladder, then run number. Agents off the ladder
// share one place, so their names decide between them. Records equal in all of these keep their
// order.
void SortRuns(std::vector<RunRecord>& runs) {
  std::stable_sort(runs.begin(), runs.end(), [](const RunRecord& a, const RunRecord& b) {
    if (a.level != b.level) return a.level < b.level;
    const int pa = AgentPlace(a.agent), pb = AgentPlace(b.agent);
    if (pa != pb) return pa < pb;
    if (a.agent != b.agent) return a.agent < b.agent;
    return a.run < b.run;
  });
}

// Works on a sorted copy, so shards read in another order give the same summary as long as no run
// appears twice.
json Summarize(const std::vector<RunRecord>& unsorted) {
  std::vector<RunRecord> runs = unsorted;
  SortRuns(runs);
  // (level, agent) groups in runs.jsonl order.
  std::vector<std::pair<int, std::string>> keys;
  // The groups hold pointers into runs, which must not be sorted or resized from here on. The
  // separate key list is needed because the map would order agents by name, not by ladder.
  std::map<std::pair<int, std::string>, std::vector<const RunRecord*>> groups;
  for (const RunRecord& r : runs) {
    auto k = std::make_pair(r.level, r.agent);
    if (!groups.count(k)) keys.push_back(k);
    groups[k].push_back(&r);
  }
  json levels = json::array();
  std::map<std::string, std::map<int, double>> rate;  // agent -> level -> pass rate
  std::map<std::string, std::map<int, Interval>> interval;
  int total = 0, wins = 0, hangs = 0, crashes = 0, errors = 0, leaks = 0;
  for (const auto& k : keys) {
    const auto& g = groups[k];
    int w = 0, lose = 0, hang = 0, crash = 0, error = 0, leak = 0;
    std::vector<int> movesLeft, scores, turns, frames;
    int stars[4] = {0, 0, 0, 0};
    std::map<std::string, std::pair<double, int>> progress;  // goal -> (sum of done share, runs)
    // Keeps the goals in the order they are first met, which the map by name would lose.
    std::vector<std::string> goalOrder;
    json hangSeeds = json::array(), crashSeeds = json::array(), errorRuns = json::array(),
         hangRuns = json::array();
    for (const RunRecord* r : g) {
      if (r->result == "win") ++w;
      if (r->result == "lose") ++lose;
      if (r->result == "hang") {
        ++hang;
        hangSeeds.push_back(r->seed);
        hangRuns.push_back({{"seed", r->seed}, {"why", r->error}});
      }
      if (r->result == "crash") {
        ++crash;
        crashSeeds.push_back(r->seed);
      }
      if (r->result == "error") {
        ++error;
        errorRuns.push_back({{"seed", r->seed}, {"error", r->error}});
      }
      if (r->leaked) ++leak;
      if (r->result == "win") movesLeft.push_back(r->limitLeft);
      // Score, turns and frames come from finished runs alone; a hang or crash would distort them.
      if (r->result == "win" || r->result == "lose") {
        scores.push_back(r->score);
        turns.push_back(r->turns);
        frames.push_back(r->frames);
        // A lost level earns no star, whatever the score's star bar had reached.
        stars[r->result == "win" ? std::clamp(r->stars, 0, 3) : 0] += 1;
      }
      if (r->result == "lose")
        for (const GoalResult& goal : r->goals) {
          if (!progress.count(goal.name)) goalOrder.push_back(goal.name);
          auto& p = progress[goal.name];
          // The share done: 20 asked and 5 left give 0.75. More left than asked counts as 0, and a
          // goal that asked for nothing as done.
          const double done =
              goal.of > 0 ? std::clamp(1.0 - double(goal.left) / double(goal.of), 0.0, 1.0) : 1.0;
          p.first += done;
          p.second += 1;
        }
    }
    // All runs of the group count here, so hangs, crashes and errors lower the pass rate: 8 wins
    // and 2 crashes make 0.8.
    const int n = static_cast<int>(g.size());
    const Interval iv = Wilson(w, n);
    json e;
    e["level"] = k.first;
    e["agent"] = k.second;
    e["runs"] = n;
    e["wins"] = w;
    e["losses"] = lose;
    e["hangs"] = hang;
    e["crashes"] = crash;
    e["leaks"] = leak;
    e["errors"] = error;
    e["pass_rate"] = Round(n ? double(w) / n : 0.0);
    e["wilson95"] = {Round(iv.low), Round(iv.high)};
    e["moves_left_on_wins"] = Distribution(movesLeft);
    e["score"] = Distribution(scores);
    e["stars"] = {{"0", stars[0]}, {"1", stars[1]}, {"2", stars[2]}, {"3", stars[3]}};
    json gp = json::object();
    for (const std::string& name : goalOrder)
      gp[name] = Round(progress[name].first / progress[name].second);
    e["goal_progress_on_losses"] = gp;
    e["turns"] = Distribution(turns);
    e["frames"] = Distribution(frames);
    e["hang_seeds"] = hangSeeds;
    e["crash_seeds"] = crashSeeds;
    // These two lists appear only when they have entries, while the seed lists above are written
    // even if empty.
    if (!hangRuns.empty()) e["hang_runs"] = hangRuns;
    if (!errorRuns.empty()) e["error_runs"] = errorRuns;
    levels.push_back(e);
    // Kept unrounded, so the comparisons below are not decided by the fourth decimal.
    rate[k.second][k.first] = n ? double(w) / n : 0.0;
    interval[k.second][k.first] = iv;
    total += n;
    wins += w;
    hangs += hang;
    crashes += crash;
    errors += error;
    leaks += leak;
  }

  // Each agent's order of the levels, easiest first, and the pairs of levels two agents order
  // the opposite way ("clear" when both agents' intervals keep the two levels apart).
  std::vector<std::string> agents;
  for (const auto& [agent, _] : rate) agents.push_back(agent);
  // The map gives the agents by name; this puts them in ladder order, with the name as tie-break.
  std::sort(agents.begin(), agents.end(), [](const std::string& a, const std::string& b) {
    return AgentPlace(a) != AgentPlace(b) ? AgentPlace(a) < AgentPlace(b) : a < b;
  });
  json order = json::object();
  for (const std::string& a : agents) {
    std::vector<int> ls;
    for (const auto& [level, _] : rate[a]) ls.push_back(level);
    // Levels with equal rates stay in number order: rates 0.5, 0.9 and 0.5 for levels 1, 2 and 3
    // give 2, 1, 3.
    std::stable_sort(ls.begin(), ls.end(), [&](int x, int y) { return rate[a][x] > rate[a][y]; });
    order[a] = ls;
  }
  json disagree = json::array();
  // Starting bi after ai, and skipping x >= y below, visits each pair of agents and each pair of
  // levels once.
  for (size_t ai = 0; ai < agents.size(); ++ai)
    for (size_t bi = ai + 1; bi < agents.size(); ++bi) {
      const std::string &a = agents[ai], &b = agents[bi];
      for (const auto& [x, rax] : rate[a])
        for (const auto& [y, ray] : rate[a]) {
          // The count tests must come before rate[b][x], which would otherwise add a rate of 0 for
          // a level that agent has not played.
          if (x >= y || !rate[b].count(x) || !rate[b].count(y)) continue;
          const double da = rax - ray, db = rate[b][x] - rate[b][y];
          // The differences must have opposite signs: 0.8 and 0.5 against 0.3 and 0.6 disagree,
          // but a tie for either agent does not.
          if (!((da > 0 && db < 0) || (da < 0 && db > 0))) continue;
          auto apart = [&](const std::string& agent) {
            const Interval &ix = interval[agent][x], &iy = interval[agent][y];
            // Two intervals are apart when one ends below the start of the other: [0.1, 0.3] and
            // [0.4, 0.6] are, [0.1, 0.5] and [0.4, 0.6] are not.
            return ix.low > iy.high || iy.low > ix.high;
          };
          json d;
          d["levels"] = {x, y};
          d["agents"] = {a, b};
          // The agents' names serve as keys here, so no agent may be called levels, agents or
          // clear.
          d[a] = {Round(rax), Round(ray)};
          d[b] = {Round(rate[b][x]), Round(rate[b][y])};
          d["clear"] = apart(a) && apart(b);
          disagree.push_back(d);
        }
    }

  json s;
  s["runs"] = total;
  s["wins"] = wins;
  s["hangs"] = hangs;
  s["crashes"] = crashes;
  s["errors"] = errors;
  s["leaks"] = leaks;
  s["levels"] = levels;
  s["level_order"] = order;
  s["disagreements"] = disagree;
  return s;
}

namespace {

// The format must take exactly one double; text longer than 63 characters is cut.
std::string Fmt(const char* f, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

std::string Mean(const json& d) {
  return d.is_object() ? Fmt("%.1f", d["mean"].get<double>()) : "-";
}

// Text already as wide as the column is left whole, so a long value shifts the rest of its row
// instead of being cut.
std::string Pad(std::string s, size_t w, bool right = true) {
  if (s.size() >= w) return s;
  return right ? std::string(w - s.size(), ' ') + s : s + std::string(w - s.size(), ' ');
}

}  // namespace

// The heading and the rows use the same widths in the same order, so a change to one column must
// be made in both. Rates are stored as shares and printed as percentages: 0.8 becomes 80.0%.
std::string Table(const json& summary) {
  std::string out = Pad("level", 5) + "  " + Pad("agent", 9, false) + Pad("runs", 6) +
                    Pad("wins", 6) + Pad("pass", 7) + Pad("95% interval", 16) +
                    Pad("moves left", 11) + Pad("score", 9) + Pad("stars 0/1/2/3", 18) +
                    Pad("turns", 7) + Pad("frames", 8) + Pad("hangs", 6) + "\n";
  for (const json& e : summary["levels"]) {
    const json& st = e["stars"];
    std::string stars =
        std::to_string(st["0"].get<int>()) + "/" + std::to_string(st["1"].get<int>()) + "/" +
        std::to_string(st["2"].get<int>()) + "/" + std::to_string(st["3"].get<int>());
    out += Pad(std::to_string(e["level"].get<int>()), 5) + "  " +
           Pad(e["agent"].get<std::string>(), 9, false) +
           Pad(std::to_string(e["runs"].get<int>()), 6) +
           Pad(std::to_string(e["wins"].get<int>()), 6) +
           Pad(Fmt("%.1f%%", 100 * e["pass_rate"].get<double>()), 7) +
           Pad("[" + Fmt("%.1f", 100 * e["wilson95"][0].get<double>()) + ", " +
                   Fmt("%.1f", 100 * e["wilson95"][1].get<double>()) + "]",
               16) +
           Pad(Mean(e["moves_left_on_wins"]), 11) + Pad(Mean(e["score"]), 9) + Pad(stars, 18) +
           Pad(Mean(e["turns"]), 7) + Pad(Mean(e["frames"]), 8) +
           Pad(std::to_string(e["hangs"].get<int>()), 6) + "\n";
    // On a const JSON value, operator[] needs the key to exist, so this optional list is tested
    // for first.
    if (e.contains("hang_runs"))
      for (const json& h : e["hang_runs"]) {
        const std::string why = h["why"].get<std::string>();
        out += "       hang: level " + std::to_string(e["level"].get<int>()) + " agent " +
               e["agent"].get<std::string>() + " seed " +
               std::to_string(h["seed"].get<uint32_t>()) + (why.empty() ? "" : ": " + why) + "\n";
      }
    for (const json& seed : e["crash_seeds"])
      out += "       crash: level " + std::to_string(e["level"].get<int>()) + " agent " +
             e["agent"].get<std::string>() + " seed " + std::to_string(seed.get<uint32_t>()) + "\n";
  }
  for (const json& d : summary["disagreements"]) {
    const std::string a = d["agents"][0], b = d["agents"][1];
    const int x = d["levels"][0], y = d["levels"][1];
    // Both rates belong to agent a, first for level x, then for y, and the higher rate marks the
    // easier level. Only opposite orders are listed, so b's view needs no comparison of its own.
    out += "agents disagree: " + a + " finds level " + std::to_string(x) +
           (d[a][0].get<double>() > d[a][1].get<double>() ? " easier" : " harder") +
           " than level " + std::to_string(y) + ", " + b + " the opposite" +
           (d["clear"].get<bool>() ? " (clearly, by both intervals)" : " (within the intervals)") +
           "\n";
  }
  return out;
}

}  // namespace gumdrop::sim
