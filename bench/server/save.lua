-- wrk: coin.save, every call a first completion. Each run plays its own topic (QV_TOPIC); each
-- thread owns a share of the players and walks each of them through the topic level after
-- level, so a player comes back only after the whole share has had a turn, long after its
-- previous level was committed.
dofile(os.getenv("QV_BENCH_DIR") .. "/common.lua")
local mine = {}
local n = 0
local topic = tonumber(os.getenv("QV_TOPIC") or "1")

init = function(args)
    local shares = tonumber(os.getenv("QV_SHARES") or "2")
    local share = id + tonumber(os.getenv("QV_SHARE_OFFSET") or "0")
    for i = 1, #players do
        if (i - 1) % shares == share then mine[#mine + 1] = players[i] end
    end
end

request = function()
    local p = mine[(n % #mine) + 1]
    local level = 1 + math.floor(n / #mine)
    n = n + 1
    return wrk.format("GET", auth(p) .. "&topic_id=" .. topic .. "&level_id=" .. level ..
        "&mode_id=0&coin=250&methodName=coin.save")
end
