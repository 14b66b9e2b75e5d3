-- wrk: user.getDetail for the signed-in players, each thread cycling through all of them.
dofile(os.getenv("QV_BENCH_DIR") .. "/common.lua")
local n = 0

request = function()
    n = n + 1
    return wrk.format("GET", auth(players[(n % #players) + 1]) .. "&methodName=user.getDetail")
end
