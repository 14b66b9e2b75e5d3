-- Shared by the wrk scripts of run-server-bench.sh: the players (QV_PLAYERS names their Lua
-- table), and a count of answers that are not a success envelope, summed over wrk's threads.
players = dofile(os.getenv("QV_PLAYERS"))
local threads = {}
local created = 0
bad = 0

setup = function(thread)
    thread:set("id", created)
    created = created + 1
    table.insert(threads, thread)
end

response = function(status, headers, body)
    if status ~= 200 or body:sub(1, 17) ~= '{"responseCode":1' then
        if bad < 3 then io.write("bad answer: " .. status .. " " .. body:sub(1, 160) .. "\n") end
        bad = bad + 1
    end
end

done = function(summary, latency, requests)
    local total = 0
    for _, thread in ipairs(threads) do total = total + thread:get("bad") end
    io.write(string.format("bad answers: %d\n", total))
end

function auth(p)
    return "/QUORVELLE/API/V2/rest.php?applicationKey=00000&user_id=" .. p[1] ..
        "&access_token=" .. p[2]
end
